// dtagen: writes DTAUS and DTAZV test files, valid ones and each broken variant the readers
// refuse, for tests, benchmarks and for trying a bank's import.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "testdata/DtaTestFileWriter.h"
#include "platform/CFile.h"
#include "platform/TextEncoding.h"

namespace {

// Returns the process exit code for all three subcommands. It gives 0 when WriteWholeFile
// succeeds. It gives 1 after naming the path on stderr, which keeps write failures apart from the
// usage errors, which get 2.
int Write(const std::string& path, const std::string& content)
{
    if (!WriteWholeFile(path, content)) {
        std::cerr << "Datei konnte nicht geschrieben werden: " << path << std::endl;
        return 1;
    }
    return 0;
}

// Defaults for every option not given on the command line. Without --kind the file holds one
// logical file of kind GK. The execution date and reference stay empty unless set.
struct DtausOptions {
    std::string output;
    std::vector<std::string> kinds{"GK"};
    int orders = 3;
    int extensions = 2;
    std::string euroMarker = "code";
    std::string creationDate = "050224";
    std::string executionDate;
    std::string bankCode = "37040044";
    std::string account = "532013000";
    std::string sender = "Orbelin Testfirma GmbH";
    std::string reference;
    bool dosUmlauts = false;
};

// Builds one logical file recipe per requested kind, in the order given, then overwrites each
// recipe's sender fields and dates with the options so all logical files share one sender. Then it
// writes the joined file.
int RunDtaus(const DtausOptions& options)
{
    // The CLI check allows only code, none and dm, so every value other than none and dm reaching
    // here is code.
    EuroMarker marker = options.euroMarker == "none" ? EuroMarker::None
                        : options.euroMarker == "dm" ? EuroMarker::Dm
                                                     : EuroMarker::CurrencyCode;
    std::vector<DtausLogicalFileRecipe> logicalFiles;
    int seed = 0;
    for (const auto& kind : options.kinds) {
        // Each logical file gets its own seed, advanced by the order count. With --kind GK LK and
        // --orders 3 the seeds are 0 and 3, so the two sample files are built from different
        // starting values.
        DtausLogicalFileRecipe spec = SampleDtausLogicalFile(kind, options.orders, options.extensions, seed);
        seed += options.orders;
        spec.bankCode = options.bankCode;
        spec.account = options.account;
        // The command line text is UTF-8, so it is converted to CP1252 before the DTAUS character
        // conversion. The --dos-umlauts flag is passed through to that conversion.
        spec.senderName = ToDtausCharacters(Utf8ToCp1252(options.sender), options.dosUmlauts);
        spec.reference = options.reference;
        spec.creationDate = options.creationDate;
        spec.executionDate = options.executionDate;
        spec.euroMarker = marker;
        logicalFiles.push_back(std::move(spec));
    }
    return Write(options.output, BuildDtausFile(logicalFiles));
}

// The DTAZV dates are JJMMTT, while the DTAUS creation date above is TTMMJJ.
struct DtazvOptions {
    std::string output;
    int payments = 3;
    std::string bankCode = "37040044";
    std::string customerNumber = "532013000";
    std::string sender = "Orbelin Testfirma GmbH";
    std::string creationDate = "240201";
    std::string executionDate = "240205";
    bool foreignCurrency = false;
    bool mixed = false;
};

int RunDtazv(const DtazvOptions& options)
{
    // Both recipe builders take the same payment count. --mixed only picks which builder runs.
    DtazvFileRecipe spec = options.mixed ? MixedDtazvFile(options.payments) : SampleDtazvFile(options.payments);
    spec.bankCode = options.bankCode;
    spec.customerNumber = options.customerNumber;
    spec.senderName = Utf8ToCp1252(options.sender);
    spec.creationDate = options.creationDate;
    spec.executionDate = options.executionDate;
    // Every generated payment is set to the header's bank code and execution date, so the payments
    // agree with the options given.
    for (auto& payment : spec.payments) {
        payment.bankCode = options.bankCode;
        payment.executionDate = options.executionDate;
    }
    // The USD payment is appended after the loop above, so --payments 3 with this flag gives four
    // payments. Its bank code is set here because the loop has already run.
    if (options.foreignCurrency) {
        DtazvPaymentRecipe payment;
        payment.bankCode = options.bankCode;
        payment.bic = "CHASUS33XXX";
        payment.bankCountry = "US";
        payment.iban = "/000123456789";
        payment.name = "EXAMPLE TRADING INC";
        payment.currency = "USD";
        payment.wholeUnits = 2500;
        // Four purpose lines, of which only the first has text.
        payment.purpose = {"INVOICE 4711", "", "", ""};
        spec.payments.push_back(payment);
    }
    return Write(options.output, BuildDtazvFile(spec));
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"dtagen: schreibt DTAUS- und DTAZV-Testdateien."};
    // Exactly one subcommand must be named; each one's callback sets exitCode.
    app.require_subcommand(1);

    DtausOptions dtaus;
    auto* dtausCommand = app.add_subcommand("dtaus", "gültige DTAUS-Datei schreiben");
    dtausCommand->add_option("-o,--output", dtaus.output, "Zieldatei")->required();
    dtausCommand->add_option("--kind", dtaus.kinds, "Art je logischer Datei (GK, LK, GB, LB), z. B. --kind GK LK")
        ->check(CLI::IsMember({"GK", "LK", "GB", "LB"}));
    dtausCommand->add_option("--orders", dtaus.orders, "C-Sätze je logischer Datei")->check(CLI::Range(0, 10000000));
    dtausCommand->add_option("--extensions", dtaus.extensions, "Erweiterungsteile je C-Satz (0-15)")
        ->check(CLI::Range(0, 15));
    dtausCommand->add_option("--euro-marker", dtaus.euroMarker,
                             "code: Währungskennzeichen 1; none: Euro-Beträge ohne Kennzeichen; dm: DM-Beträge")
        ->check(CLI::IsMember({"code", "none", "dm"}));
    dtausCommand->add_option("--creation-date", dtaus.creationDate, "Erstellungsdatum TTMMJJ");
    dtausCommand->add_option("--execution-date", dtaus.executionDate, "Ausführungsdatum TTMMJJJJ (leer: keins)");
    dtausCommand->add_option("--bank-code", dtaus.bankCode, "BLZ des Auftraggebers");
    dtausCommand->add_option("--account", dtaus.account, "Konto des Auftraggebers");
    dtausCommand->add_option("--sender", dtaus.sender, "Name des Auftraggebers");
    dtausCommand->add_option("--reference", dtaus.reference, "Referenznummer (10 Stellen)");
    dtausCommand->add_flag("--dos-umlauts", dtaus.dosUmlauts, "Umlaute im Auftraggebernamen als DOS-Bytes");

    DtazvOptions dtazv;
    auto* dtazvCommand = app.add_subcommand("dtazv", "gültige DTAZV-Datei schreiben");
    dtazvCommand->add_option("-o,--output", dtazv.output, "Zieldatei")->required();
    dtazvCommand->add_option("--payments", dtazv.payments, "Anzahl T-Sätze (SEPA, EUR, BIC und IBAN)")
        ->check(CLI::Range(0, 10000000));
    dtazvCommand->add_option("--bank-code", dtazv.bankCode, "BLZ des Auftraggebers");
    dtazvCommand->add_option("--customer-number", dtazv.customerNumber, "Kundennummer oder Konto");
    dtazvCommand->add_option("--sender", dtazv.sender, "Name des Auftraggebers");
    dtazvCommand->add_option("--creation-date", dtazv.creationDate, "Erstellungsdatum JJMMTT");
    dtazvCommand->add_option("--execution-date", dtazv.executionDate, "Ausführungsdatum JJMMTT");
    dtazvCommand->add_flag("--mixed", dtazv.mixed,
                           "alle Zahlungsarten im Wechsel: SEPA, Fremdwährung, Euro-Gegenwert, Weisungen, "
                           "Entgeltregelungen, Eilzahlung, Scheck");
    dtazvCommand->add_flag("--with-foreign-currency", dtazv.foreignCurrency,
                           "zusätzlich eine USD-Zahlung in die USA (nicht konvertierbar)");

    // NAME and -o are not marked required because --list needs neither; the callback checks them
    // itself.
    std::string brokenName, brokenOutput;
    bool listBroken = false;
    auto* brokenCommand = app.add_subcommand("broken", "fehlerhafte Datei einer Variante schreiben");
    brokenCommand->add_option("NAME", brokenName, "Variante (siehe --list)");
    brokenCommand->add_option("-o,--output", brokenOutput, "Zieldatei");
    brokenCommand->add_flag("--list", listBroken, "Varianten auflisten");

    // The callbacks run inside app.parse, so exitCode is final once parsing returns without an
    // exception.
    int exitCode = 0;
    dtausCommand->callback([&] { exitCode = RunDtaus(dtaus); });
    dtazvCommand->callback([&] { exitCode = RunDtazv(dtazv); });
    brokenCommand->callback([&] {
        if (listBroken) {
            for (const auto& variant : BrokenDtaVariants())
                std::cout << variant.name << "\t" << variant.description << "\n";
            return;
        }
        const BrokenDtaVariant* variant = FindBrokenDtaVariant(brokenName);
        if (variant == nullptr || brokenOutput.empty()) {
            std::cerr << (variant == nullptr ? "Unbekannte Variante: " + brokenName
                                             : std::string("Zieldatei fehlt (-o)"))
                      << std::endl;
            // Exit code 2 marks a usage error, as for parse errors below, apart from 1 for a
            // failed write.
            exitCode = 2;
            return;
        }
        exitCode = Write(brokenOutput, variant->build());
    });
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // app.exit prints the help text or the parse error. It returns 0 for a help request, and
        // every other result is mapped to 2.
        return app.exit(error) == 0 ? 0 : 2;
    }
    return exitCode;
}
