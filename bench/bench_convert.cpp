// Whole conversions: 100,000 credit transfers to payees at 1,000 bank codes into one 3.x
// document, and 100,000 direct debits matched against 100,000 mandates.
//   bench_convert                       in-process timing (Google Benchmark)
//   bench_convert --write-inputs DIR [N]  writes credits.dta, debits.dta and mandates.csv with N
//                                         orders (default 100,000) for a whole-process run of
//                                         orbelin-cli under /usr/bin/time -v
// Every account passes its bank's check-digit method, as in a real file. The in-process runs read a
// settings file with a few hundred stored BICs and IBANs of other accounts, as a user's file holds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <unistd.h>

#include "bank/BlzInfo.h"
#include "bank/CheckAccount.h"
#include "bank/GetIban.h"
#include "conversion/CFileList.h"
#include "conversion/RunConversion.h"
#include "testdata/DtaTestFileWriter.h"
#include "mandates/ImportMandates.h"
#include "mandates/MandateDataRequest.h"
#include "ui/IRunInteraction.h"
#include "settings/BankOverrides.h"

namespace {

namespace fs = std::filesystem;

constexpr int kOrders = 100000;
constexpr int kBankCodes = 1000;
constexpr char kCreditorId[] = "DE98ZZZ09999999999";

struct Payee {
    std::string bankCode;
    std::string account;
    std::string bic;
    std::string iban;
};

// The account passes its bank's check-digit method and derives a BIC, so no run stops to ask.
bool UsableAccount(Payee& payee)
{
    const BlzInfoIBAN* entry = LookupBank(payee.bankCode);
    std::string checked;
    if (entry == nullptr || CheckAccount(payee.account, payee.bankCode, CheckMethodNumber(*entry), checked) != 1)
        return false;
    IProgress* none = nullptr;
    CBankOverrides noOverrides;
    GetBicAndIban(payee.bankCode, payee.account, none, noOverrides, nullptr, payee.bic, payee.iban);
    return !payee.bic.empty();
}

// One usable account at each of kBankCodes bank codes, spread over the directory.
const std::vector<Payee>& Payees()
{
    static std::vector<Payee> payees = [] {
        std::vector<std::string> codes;
        for (const auto& entry : ProcessBankDirectory())
            codes.push_back(entry.first);
        std::sort(codes.begin(), codes.end());
        std::vector<Payee> found;
        const std::size_t stride = std::max<std::size_t>(1, codes.size() / (2 * kBankCodes));
        for (std::size_t i = 0; i < codes.size() && static_cast<int>(found.size()) < kBankCodes; i += stride) {
            for (int candidate = 0; candidate < 100; ++candidate) {
                Payee payee{codes[i], std::to_string(1234567890 + candidate), "", ""};
                if (UsableAccount(payee)) {
                    found.push_back(payee);
                    break;
                }
            }
        }
        return found;
    }();
    return payees;
}

// Every order its own account, as in a real file: the first of a hundred numbers of its own that
// passes at the payee's bank, or at the next bank where one does.
std::vector<Payee> Accounts(int orders)
{
    std::vector<Payee> all;
    all.reserve(static_cast<std::size_t>(orders));
    const auto& payees = Payees();
    std::vector<int> misses(payees.size(), 0);   // banks where no number of ours passes are left out
    for (int i = 0; i < orders; ++i) {
        std::optional<Payee> chosen;
        for (std::size_t step = 0; step < payees.size() && !chosen; ++step) {
            const std::size_t bank = (static_cast<std::size_t>(i) + step) % payees.size();
            if (misses[bank] >= 3)
                continue;
            for (long long candidate = (1000000LL + i) * 100, last = candidate + 100; candidate < last; ++candidate) {
                Payee own{payees[bank].bankCode, std::to_string(candidate), "", ""};
                if (UsableAccount(own)) {
                    chosen = std::move(own);
                    break;
                }
            }
            if (!chosen)
                ++misses[bank];
        }
        all.push_back(chosen ? std::move(*chosen) : payees[static_cast<std::size_t>(i) % payees.size()]);
    }
    return all;
}

DtausLogicalFileRecipe Orders(const std::string& kind, const std::vector<Payee>& accounts)
{
    DtausLogicalFileRecipe spec = SampleDtausLogicalFile(kind, static_cast<int>(accounts.size()), 1);
    for (std::size_t i = 0; i < spec.orders.size(); ++i) {
        spec.orders[i].bankCode = accounts[i].bankCode;
        spec.orders[i].account = accounts[i].account;
        spec.orders[i].name = "KUNDE " + std::to_string(i);
    }
    return spec;
}

std::string MandateLines(const std::vector<Payee>& accounts)
{
    std::string text;
    for (std::size_t i = 0; i < accounts.size(); ++i)
        text += "KUNDE " + std::to_string(i) + ";" + accounts[i].bic + ";" + accounts[i].iban + ";MREF-" +
                std::to_string(i) + ";01.02.2020;" + kCreditorId + ";0;\n";
    return text;
}

class QuietRun : public IRunInteraction {
public:
    std::optional<std::string> AskBic(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> AskCreditorId(const std::string&, const std::string&) override
    {
        return std::string(kCreditorId);
    }
    bool EditMandateData(MandateDataRequest& request) override
    {
        for (const CSepaTrans* debit : request.transactions)
            if (!HasCompleteMandateData(*debit))
                return false;
        return true;
    }
    Answer Ask(const std::string&, Buttons) override { return Answer::No; }
    void Show(const std::string& text) override { std::cerr << text << "\n"; }
    IProgress* Progress() override { return nullptr; }
};

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Stored overrides for accounts the input does not have: each payment still looks for its own.
std::string SettingsWithOverrides()
{
    std::string text;
    for (int bank = 0; bank < 200; ++bank) {
        text += "[" + std::to_string(10000000 + bank * 7) + "]\r\nBIC=TESTDEFFXXX\r\n";
        for (int account = 0; account < 3; ++account)
            text += "000000000" + std::to_string(account) + "=DE89370400440532013000\r\n000000000" +
                    std::to_string(account) + "_BIC=1\r\n";
    }
    return text;
}

void Convert(benchmark::State& state, bool debits)
{
    fs::path dir = fs::temp_directory_path() / ("orbelin-bench-" + std::to_string(getpid()));
    fs::create_directories(dir / "out");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("ORBELIN_COMMON_APPDATA", (dir / "common").c_str(), 1);
    const std::vector<Payee> accounts = Accounts(kOrders);
    WriteText(dir / "input.dta", BuildDtausFile({Orders(debits ? "LK" : "GK", accounts)}));
    WriteText(dir / "mandates.csv", MandateLines(accounts));
    WriteText(dir / "Orbelin.INI", SettingsWithOverrides());
    QuietRun interaction;
    for (auto _ : state) {
        CFileList files;
        files.AddFiles({(dir / "input.dta").string()}, interaction);
        MandateList mandates;
        if (debits) {
            std::string message;
            int added = 0;
            ImportMandateFile(mandates, (dir / "mandates.csv").string(), message, interaction,
                              (dir / "FORMAT.INI").string(), added);
        }
        ConversionSettings options;
        options.outputFolder = (dir / "out").string();
        options.settingsFilePath = (dir / "Orbelin.INI").string();
        ConversionResult result = RunConversion(files, mandates, options, interaction);
        if (result.transactionsWritten != kOrders)
            state.SkipWithError("conversion incomplete");
        state.PauseTiming();
        for (const auto& file : result.filesWritten)
            fs::remove(file);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kOrders);
    fs::remove_all(dir);
}

void BM_ConvertCreditTransfers(benchmark::State& state) { Convert(state, false); }
void BM_ConvertDirectDebitsWithMandates(benchmark::State& state) { Convert(state, true); }

BENCHMARK(BM_ConvertCreditTransfers)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConvertDirectDebitsWithMandates)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--write-inputs") == 0) {
        fs::path dir = argv[2];
        const int orders = argc == 4 ? std::atoi(argv[3]) : kOrders;
        if (orders <= 0) {
            std::cerr << "Anzahl der Aufträge muss positiv sein: " << argv[3] << "\n";
            return 2;
        }
        fs::create_directories(dir);
        const std::vector<Payee> accounts = Accounts(orders);
        WriteText(dir / "credits.dta", BuildDtausFile({Orders("GK", accounts)}));
        WriteText(dir / "debits.dta", BuildDtausFile({Orders("LK", accounts)}));
        WriteText(dir / "mandates.csv", MandateLines(accounts));
        std::cout << "Ueberweisungen, Lastschriften und Mandate in " << dir.string() << "\n";
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
