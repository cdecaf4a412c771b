// DTAZV conversions side by side: 100,000 SEPA payments against 100,000 payments of every kind
// (SEPA, foreign currencies, Euro-equivalent, instructions, urgent, cheques), the latter writing
// the SEPA file and the foreign-payment (AXZ) document. The own account and every IBAN pass their
// checks; a run in which a payment is refused for anything but being a cheque, or an account
// fails its check, is reported as an error instead of a time. After both runs a table shows
// their times and the ratio mixed / SEPA-only, which is to stay at or below 1.5.
//   bench_axz                          in-process timing (Google Benchmark)
//   bench_axz --write-inputs DIR [N]   writes sepa.dtazv and mixed.dtazv with N payments
//                                      (default 100,000) for a whole-process run of orbelin-cli
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <unistd.h>

#include "conversion/AxzDocuments.h"
#include "conversion/CFileList.h"
#include "conversion/RunConversion.h"
#include "sepa/AxzWriter.h"
#include "testdata/DtaTestFileWriter.h"
#include "ui/IRunInteraction.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPayments = 100000;

class QuietRun : public IRunInteraction {
public:
    std::optional<std::string> AskBic(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> AskCreditorId(const std::string&, const std::string&) override { return std::nullopt; }
    bool EditMandateData(MandateDataRequest&) override { return true; }
    Answer Ask(const std::string&, Buttons) override { return Answer::No; }
    void Show(const std::string&) override {}
    IProgress* Progress() override { return nullptr; }
};

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

void Convert(benchmark::State& state, bool mixed)
{
    fs::path dir = fs::temp_directory_path() / ("orbelin-bench-axz-" + std::to_string(getpid()));
    fs::create_directories(dir / "out");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("ORBELIN_COMMON_APPDATA", (dir / "common").c_str(), 1);
    const DtazvFileRecipe recipe = mixed ? MixedDtazvFile(kPayments) : SampleDtazvFile(kPayments);
    // Cheques are the only payments no document carries.
    const auto cheques = std::count_if(recipe.payments.begin(), recipe.payments.end(),
                                       [](const DtazvPaymentRecipe& payment) { return payment.paymentKind == "20"; });
    WriteText(dir / "input.dtazv", BuildDtazvFile(recipe));
    QuietRun interaction;
    for (auto _ : state) {
        CFileList files;
        files.keepForeignPayments = true;
        files.AddFiles({(dir / "input.dtazv").string()}, interaction);
        MandateList mandates;
        ConversionSettings options;
        options.outputFolder = (dir / "out").string();
        ConversionResult result = RunConversion(files, mandates, options, interaction);
        int written = result.transactionsWritten;
        std::vector<CAxzDocument> documents =
            BuildAxzDocuments(files.foreignFiles, AxzOptions{}, DateTime::Now(), "", nullptr);
        for (const CAxzDocument& document : documents) {
            const std::string path = MakeOutputFileName(options.outputFolder, "AXZ");
            if (!WriteAxzFile(document, path).empty())
                state.SkipWithError("AXZ file not written");
            result.filesWritten.push_back(path);
            written += document.TransactionCount();
        }
        int refused = 0;
        for (const CForeignFile& file : files.foreignFiles)
            refused += file.Count(PaymentDestination::Refused);
        if (written + refused != kPayments)
            state.SkipWithError("payments missing");
        if (refused != cheques)
            state.SkipWithError("payments other than cheques refused");
        if (!result.failedAccountChecks.empty())
            state.SkipWithError("an own account fails its check");
        state.PauseTiming();
        for (const auto& file : result.filesWritten)
            fs::remove(file);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPayments);
    fs::remove_all(dir);
}

void BM_DtazvSepaOnly(benchmark::State& state) { Convert(state, false); }
void BM_DtazvMixedKinds(benchmark::State& state) { Convert(state, true); }

BENCHMARK(BM_DtazvSepaOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DtazvMixedKinds)->Unit(benchmark::kMillisecond)->Iterations(3);

// The console report as ever, and the times per benchmark (the mean over repetitions) for the
// table at the end.
class SideBySideReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the library's own report has them.
    SideBySideReporter() : ConsoleReporter(isatty(fileno(stdout)) != 0 ? OO_Color : OO_None) {}

    struct Times {
        double cpu = 0;
        double real = 0;
        int runs = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            Times& times = times_[run.run_name.function_name];
            times.cpu += run.GetAdjustedCPUTime();
            times.real += run.GetAdjustedRealTime();
            ++times.runs;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const Times* Find(const std::string& name) const
    {
        const auto found = times_.find(name);
        return found == times_.end() ? nullptr : &found->second;
    }

private:
    std::map<std::string, Times> times_;
};

// Both figures and their ratio; only a note when one of the two did not run (filter, error).
void PrintSideBySide(const SideBySideReporter& reporter)
{
    const SideBySideReporter::Times* sepa = reporter.Find("BM_DtazvSepaOnly");
    const SideBySideReporter::Times* mixed = reporter.Find("BM_DtazvMixedKinds");
    if (sepa == nullptr || mixed == nullptr) {
        std::printf("\nKein Vergleich: einer der beiden Läufe fehlt oder ist fehlgeschlagen.\n");
        return;
    }
    const double sepaCpu = sepa->cpu / sepa->runs, sepaReal = sepa->real / sepa->runs;
    const double mixedCpu = mixed->cpu / mixed->runs, mixedReal = mixed->real / mixed->runs;
    const std::string title = "DTAZV-Datei, " + std::to_string(kPayments) + " Zahlungen";
    std::printf("\n%-34s%10s %12s\n", title.c_str(), "CPU ms", "Uhrzeit ms");
    std::printf("nur SEPA                          %10.0f %12.0f\n", sepaCpu, sepaReal);
    std::printf("alle Zahlungsarten (SEPA + AXZ)   %10.0f %12.0f\n", mixedCpu, mixedReal);
    std::printf("Verhältnis gemischt / nur SEPA    %10.2f %12.2f   (Ziel: höchstens 1.50)\n", mixedCpu / sepaCpu,
                mixedReal / sepaReal);
}

}  // namespace

int main(int argc, char** argv)
{
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--write-inputs") == 0) {
        const fs::path dir = argv[2];
        const int payments = argc == 4 ? std::atoi(argv[3]) : kPayments;
        if (payments <= 0) {
            std::cerr << "Anzahl der Zahlungen muss positiv sein: " << argv[3] << "\n";
            return 2;
        }
        fs::create_directories(dir);
        WriteText(dir / "sepa.dtazv", BuildDtazvFile(SampleDtazvFile(payments)));
        WriteText(dir / "mixed.dtazv", BuildDtazvFile(MixedDtazvFile(payments)));
        std::cout << "sepa.dtazv und mixed.dtazv in " << dir.string() << "\n";
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    SideBySideReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSideBySide(reporter);
    benchmark::Shutdown();
    return 0;
}
