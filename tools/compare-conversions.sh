#!/usr/bin/env bash
# Converts a few hundred generated DTAUS/DTAZV files and the shipped samples with two orbelin-cli binaries and compares
# everything a run leaves behind byte for byte: exit code, stdout, stderr, the SEPA files and the
# stored settings. Used to show that a change inside the core leaves every conversion as it was.
#
#   tools/compare-conversions.sh REFERENCE_CLI CANDIDATE_CLI [DTAGEN] [WORKDIR]
#
# DTAGEN defaults to build/tools/dtagen, WORKDIR to a fresh temporary folder (kept on a
# difference so the two trees can be inspected). Every run has its own settings folders and a
# pinned clock; both binaries run in the same folder one after the other so paths agree.
set -u

if [ $# -lt 2 ]; then
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
reference_cli=$(realpath "$1")
candidate_cli=$(realpath "$2")
dtagen=$(realpath "${3:-build/tools/dtagen}")
work=${4:-$(mktemp -d /tmp/compare-conversions.XXXXXX)}
mkdir -p "$work"
work=$(realpath "$work")
for program in "$reference_cli" "$candidate_cli" "$dtagen"; do
    [ -x "$program" ] || { echo "not executable: $program" >&2; exit 2; }
done

inputs=$work/in
rm -rf "$inputs" "$work/ref" "$work/cand" "$work/run"
mkdir -p "$inputs" "$work/ref" "$work/cand"

gen() { "$dtagen" "$@" >/dev/null || { echo "dtagen failed: $*" >&2; exit 2; }; }

# ---- inputs -------------------------------------------------------------------------------
# Valid own accounts at four banks, so blocks land at different and at the same banks.
own_banks=("37040044 532013000" "10010010 2599100005" "50010517 5410806" "12030000 1234567897")
credit_inputs=()
debit_inputs=()
n=0
for orders in 1 3 8 25; do
    for extensions in 0 2 15; do
        read -r bank account <<<"${own_banks[$((n % 4))]}"
        marker=$([ $((n % 5)) -eq 4 ] && echo none || echo code)
        execution=$([ $((n % 3)) -eq 1 ] && echo 01062031 || echo "")
        reference=$([ $((n % 2)) -eq 1 ] && echo 12345678$((n % 10))0 || echo "")
        extra=()
        [ $((n % 4)) -eq 3 ] && extra+=(--dos-umlauts --sender "Bäckerei Groß & Söhne")
        gen dtaus -o "$inputs/gk$n.dta" --kind GK --orders $orders --extensions $extensions \
            --bank-code "$bank" --account "$account" --euro-marker $marker \
            --execution-date "$execution" --reference "$reference" "${extra[@]}"
        credit_inputs+=("gk$n.dta")
        gen dtaus -o "$inputs/lk$n.dta" --kind LK --orders $orders --extensions $extensions \
            --bank-code "$bank" --account "$account" --execution-date "$execution" \
            --reference "$reference" "${extra[@]}"
        debit_inputs+=("lk$n.dta")
        n=$((n + 1))
    done
done
# Several logical files in one physical file, same and different senders.
gen dtaus -o "$inputs/gk-multi.dta" --kind GK GK GK --orders 4 --extensions 1
gen dtaus -o "$inputs/gk-multi-ref.dta" --kind GK GK --orders 2 --reference 9876543210
gen dtaus -o "$inputs/gk-other.dta" --kind GK --orders 5 --sender "Zweite Firma KG" --bank-code 10010010 \
    --account 2599100005
gen dtaus -o "$inputs/gk-sameday.dta" --kind GK --orders 3 --execution-date 01062031
gen dtaus -o "$inputs/gk-dm.dta" --kind GK --orders 2 --euro-marker dm
gen dtaus -o "$inputs/gk-empty.dta" --kind GK --orders 0
credit_inputs+=(gk-multi.dta gk-multi-ref.dta gk-other.dta gk-sameday.dta)
gen dtaus -o "$inputs/lk-multi.dta" --kind LK LK --orders 6 --extensions 1
gen dtaus -o "$inputs/lk-other.dta" --kind LK --orders 4 --sender "Sportverein Grün-Weiß e.V." \
    --bank-code 50010517 --account 5410806
gen dtaus -o "$inputs/mixed.dta" --kind GK LK --orders 3
debit_inputs+=(lk-multi.dta lk-other.dta)
zv_inputs=()
for payments in 1 4 9 30; do
    read -r bank account <<<"${own_banks[$((payments % 4))]}"
    gen dtazv -o "$inputs/zv$payments.dtazv" --payments $payments --bank-code "$bank" --customer-number "$account" \
        --execution-date 310601
    zv_inputs+=("zv$payments.dtazv")
done
gen dtazv -o "$inputs/zv-past.dtazv" --payments 3 --execution-date 240101
gen dtazv -o "$inputs/zv-usd.dtazv" --payments 2 --with-foreign-currency
zv_inputs+=(zv-past.dtazv)

# A mandate for every debtor account the generator uses, with the creditor identifier below.
creditor=DE98ZZZ09999999999
{
    i=0
    for bank in 10010010 50010517 12030000 37040044; do
        for account in 2599100003 532013000 1234567897 5410072 9876543210; do
            echo "$bank $account"
        done
    done | "$reference_cli" iban --stdin | while IFS=$'\t' read -r iban bic _; do
        i=$((i + 1))
        printf 'Kunde %d;%s;%s;REF-%03d;15.01.2021;%s;%d;Beitrag\r\n' $i "$bic" "$iban" $i $creditor $((i % 2))
    done
} >"$inputs/mandates.csv"
head -n 12 "$inputs/mandates.csv" >"$inputs/mandates-partial.csv"

# The sample files shipped in examples/.
examples=$(realpath "$(dirname "$0")/../examples")
cp "$examples"/ueberweisungen.dta "$examples"/lastschriften.dta "$examples"/lastschriften-mandate.csv \
    "$examples"/auslandszahlungen.dtazv "$inputs/"

# ---- runs ---------------------------------------------------------------------------------
# A case is one or more convert runs (joined by " ;; ") sharing one settings folder.
cases=()
formats=(2.5 2.9 3.0 3.7)
all_formats=(2.5 2.6 2.7 2.8 2.9 3.0 3.7)
deliveries=(fints container standard)
batch=("" "--batch-booking true" "--batch-booking false")
clocks=(2025-04-17T10:00:00 2024-12-23T18:30:00 2026-03-31T23:59:59)
k=0
add() { cases+=("$*"); k=$((k + 1)); }
for input in "${credit_inputs[@]}" "${zv_inputs[@]}"; do
    for format in "${formats[@]}"; do
        for delivery in "${deliveries[@]}"; do
            json=$([ $((k % 7)) -eq 0 ] && echo --json || echo "")
            add "in/$input --format $format --delivery $delivery ${batch[$((k % 3))]} --now ${clocks[$((k % 3))]} $json"
        done
    done
done
debit_common="--mandates in/mandates.csv --creditor-id ORBELIN_TESTFIRMA_GMBH=$creditor"
debit_common+=" --creditor-id ZWEITE_FIRMA_KG=$creditor --creditor-id SPORTVEREIN_GRÜN-WEIß_E.V.=$creditor"
debit_common+=" --creditor-id BÄCKEREI_GROß_&_SÖHNE=$creditor"
for input in "${debit_inputs[@]}"; do
    for format in "${formats[@]}"; do
        for delivery in "${deliveries[@]}"; do
            instrument=$([ $((k % 3)) -eq 1 ] && echo "--instrument B2B" || echo "")
            [ "$format" = 2.9 ] && [ $((k % 3)) -eq 2 ] && instrument="--instrument COR1"
            first=$([ $((k % 4)) -eq 3 ] && echo --match-first-line || echo "")
            add "in/$input $debit_common --format $format --delivery $delivery ${batch[$((k % 3))]} $instrument $first --now ${clocks[$((k % 3))]}"
        done
    done
done
# The shipped samples in every format and delivery form.
example_debits="--mandates in/lastschriften-mandate.csv --creditor-id SPORTVEREIN_GRÜN-WEIß_E.V.=$creditor"
for format in "${all_formats[@]}"; do
    for delivery in "${deliveries[@]}"; do
        add "in/ueberweisungen.dta --format $format --delivery $delivery --now ${clocks[$((k % 3))]}"
        add "in/auslandszahlungen.dtazv --format $format --delivery $delivery --now ${clocks[$((k % 3))]}"
        add "in/lastschriften.dta $example_debits --format $format --delivery $delivery --now ${clocks[$((k % 3))]}"
    done
done
# Several files in one run.
add "in/gk0.dta in/gk4.dta in/gk-other.dta --delivery standard --now ${clocks[0]}"
add "in/gk0.dta in/gk4.dta in/gk-other.dta --delivery container --now ${clocks[1]} --json"
add "in/gk0.dta in/gk4.dta in/gk-other.dta --delivery fints --now ${clocks[2]}"
add "in/gk1.dta in/zv4.dtazv --delivery container --format 2.9 --now ${clocks[0]}"
add "in/lk0.dta in/lk5.dta in/lk-other.dta $debit_common --delivery container --now ${clocks[1]}"
add "in/lk0.dta in/lk-other.dta $debit_common --delivery standard --instrument COR1 --now ${clocks[2]}"
# Stored settings carried into the next run: output folder, delivery form, first-line matching,
# creditor identifiers.
add "in/gk0.dta --delivery container --now ${clocks[0]} ;; in/gk3.dta --now ${clocks[1]} ;; in/zv1.dtazv --now ${clocks[2]}"
add "in/lk1.dta $debit_common --match-first-line --now ${clocks[0]} ;; in/lk2.dta --mandates in/mandates.csv --now ${clocks[1]}"
add "in/lk1.dta --mandates in/mandates-partial.csv --creditor-id ORBELIN_TESTFIRMA_GMBH=$creditor --now ${clocks[0]} ;; in/lk1.dta --mandates in/mandates.csv --now ${clocks[1]}"
add "in/gk0.dta --delivery fints --now ${clocks[0]} ;; in/gk1.dta --now ${clocks[1]}"
# Runs that fail or are refused.
add "in/lk3.dta --mandates in/mandates.csv --now ${clocks[0]}"
add "in/lk3.dta --mandates in/mandates-partial.csv --creditor-id ORBELIN_TESTFIRMA_GMBH=$creditor --now ${clocks[0]}"
add "in/lk3.dta --creditor-id ORBELIN_TESTFIRMA_GMBH=$creditor --now ${clocks[0]}"
add "in/zv-usd.dtazv --now ${clocks[0]}"
add "in/gk-dm.dta --now ${clocks[0]}"
add "in/gk-empty.dta --now ${clocks[0]}"
add "in/mixed.dta $debit_common --now ${clocks[0]}"
add "in/gk0.dta --format 2.4 --now ${clocks[0]}"
add "in/gk0.dta --format 2.9 --instrument COR1 --now ${clocks[0]}"
add "in/gk0.dta --now 2025-02-30T10:00:00"
add "in/missing.dta --now ${clocks[0]}"
add "in/gk0.dta --creditor-id bad --now ${clocks[0]}"
add "in/gk0.dta in/lk0.dta $debit_common --now ${clocks[0]}"

# The creditor identifier options name parties with blanks; the case text uses "_" for them.
run_case() {
    local program=$1 text=$2 dir=$3
    rm -rf "$work/run"
    mkdir -p "$work/run/out" "$work/run/config" "$work/run/data" "$work/run/common"
    ln -s "$inputs" "$work/run/in"
    local part=0
    while [ -n "$text" ]; do
        local command=${text%% ;; *}
        if [ "$command" = "$text" ]; then text=""; else text=${text#* ;; }; fi
        part=$((part + 1))
        local arguments=()
        read -r -a arguments <<<"$command"
        local fixed=()
        for argument in "${arguments[@]}"; do
            case $argument in
            *=DE98ZZZ*) fixed+=("$(echo "$argument" | tr '_' ' ')") ;;
            *) fixed+=("$argument") ;;
            esac
        done
        # The first run names the output folder; later runs of a case rely on the stored one.
        [ $part -eq 1 ] && fixed+=(-o out)
        (cd "$work/run" && env -i PATH="$PATH" HOME="$work/run" XDG_CONFIG_HOME="$work/run/config" \
            XDG_DATA_HOME="$work/run/data" ORBELIN_COMMON_APPDATA="$work/run/common" TZ=Europe/Berlin \
            LANG=C.UTF-8 "$program" convert "${fixed[@]}" >"stdout.$part" 2>"stderr.$part"
         echo $? >"exit.$part")
    done
    rm "$work/run/in"
    mv "$work/run" "$dir"
}

failures=0
index=0
for text in "${cases[@]}"; do
    index=$((index + 1))
    run_case "$reference_cli" "$text" "$work/ref/$index"
    run_case "$candidate_cli" "$text" "$work/cand/$index"
    if ! diff -r "$work/ref/$index" "$work/cand/$index" >/dev/null; then
        failures=$((failures + 1))
        echo "DIFFERENT case $index: $text"
        diff -r "$work/ref/$index" "$work/cand/$index" | head -n 10
    fi
done
files=$(find "$work/ref" -name '*.xml' | wc -l)
echo "$index cases, $files SEPA files, $failures different (work folder: $work)"
if [ $failures -eq 0 ] && [ -z "${4:-}" ]; then
    rm -rf "$work"
fi
[ $failures -eq 0 ]
