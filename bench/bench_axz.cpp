// DTAZV conversions side by side: 100,000 SEPA payments against 100,000 payments of every kind
// (SEPA, foreign currencies, Euro-equivalent, instructions, urgent, cheques), the latter writing
// the SEPA file and the foreign-payment (AXZ) document.
//   bench_axz                          in-process timing (Google Benchmark)
//   bench_axz --write-inputs DIR [N]   writes sepa.dtazv and mixed.dtazv with N payments
//                                      (default 100,000) for a whole-process run of orbelin-cli
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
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
    WriteText(dir / "input.dtazv",
              BuildDtazvFile(mixed ? MixedDtazvFile(kPayments) : SampleDtazvFile(kPayments)));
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
