// An old pain file upgraded beside a DTAUS file of the same size converted, in one run: 100,000
// credit transfers each way into the current version (3.7, pain.001.001.09). The pain file is the
// program's own 3.0 output (pain.001.001.03) of the same DTAUS file, written before the timing.
// A third timing reads the pain file alone, the part a DTAUS conversion does not have.
//   bench_pain_upgrade [N]      N payments (default 100,000), Google Benchmark's options after it
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <unistd.h>

#include "conversion/CFileList.h"
#include "conversion/PainReader.h"
#include "conversion/RunConversion.h"
#include "testdata/DtaTestFileWriter.h"
#include "mandates/Mandate.h"
#include "ui/IRunInteraction.h"

namespace {

namespace fs = std::filesystem;

int payments = 100000;

// Accounts whose check digits pass and whose banks have a BIC, so that no run stops to ask.
struct Account {
    const char* bankCode;
    const char* account;
};
constexpr Account kAccounts[] = {{"37040044", "532013000"}, {"12030000", "202051"}, {"50010517", "648489890"}};

class AnswerYes : public IRunInteraction {
public:
    std::optional<std::string> AskBic(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> AskCreditorId(const std::string&, const std::string&) override { return std::nullopt; }
    bool EditMandateData(MandateDataRequest&) override { return true; }
    // Converting the same content again, in a retired version: yes.
    Answer Ask(const std::string&, Buttons) override { return Answer::Yes; }
    void Show(const std::string& text) override { std::cerr << text << "\n"; }
    IProgress* Progress() override { return nullptr; }
};

struct Inputs {
    fs::path dir;
    std::string dtaus;
    std::string pain;
};

ConversionResult ConvertOnce(const std::string& input, const fs::path& dir, FormatVersion version)
{
    AnswerYes interaction;
    CFileList files;
    files.AddFiles({input}, interaction);
    MandateList mandates;
    ConversionSettings options;
    options.outputFolder = (dir / "out").string();
    options.settingsFilePath = (dir / "Orbelin.INI").string();
    options.format.version = version;
    return RunConversion(files, mandates, options, interaction);
}

const Inputs& MadeInputs()
{
    static const Inputs inputs = [] {
        Inputs made;
        made.dir = fs::temp_directory_path() / ("orbelin-bench-pain-" + std::to_string(getpid()));
        fs::create_directories(made.dir / "out");
        setenv("XDG_CONFIG_HOME", (made.dir / "config").c_str(), 1);
        setenv("ORBELIN_COMMON_APPDATA", (made.dir / "common").c_str(), 1);
        DtausLogicalFileRecipe spec = SampleDtausLogicalFile("GK", payments, 1);
        for (std::size_t i = 0; i < spec.orders.size(); ++i) {
            spec.orders[i].bankCode = kAccounts[i % 3].bankCode;
            spec.orders[i].account = kAccounts[i % 3].account;
        }
        made.dtaus = (made.dir / "input.dta").string();
        std::ofstream(made.dtaus, std::ios::binary) << BuildDtausFile({spec});
        ConversionResult old = ConvertOnce(made.dtaus, made.dir, FormatVersion::Version3x);
        if (old.filesWritten.size() != 1) {
            std::cerr << "Die pain.001.001.03-Eingabe konnte nicht erzeugt werden.\n";
            std::exit(1);
        }
        made.pain = (made.dir / "old.xml").string();
        fs::rename(old.filesWritten.front(), made.pain);
        return made;
    }();
    return inputs;
}

void Convert(benchmark::State& state, bool pain)
{
    const Inputs& inputs = MadeInputs();
    for (auto _ : state) {
        ConversionResult result = ConvertOnce(pain ? inputs.pain : inputs.dtaus, inputs.dir, FormatVersion::Version37);
        if (result.transactionsWritten != payments)
            state.SkipWithError("conversion incomplete");
        state.PauseTiming();
        for (const auto& file : result.filesWritten)
            fs::remove(file);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * payments);
    state.counters["bytes_in"] = static_cast<double>(fs::file_size(pain ? inputs.pain : inputs.dtaus));
}

// Reading alone: the part of the upgrade that converting a DTAUS file does not have.
void BM_ReadPain00100103(benchmark::State& state)
{
    const Inputs& inputs = MadeInputs();
    for (auto _ : state) {
        CPainReader reader;
        if (reader.ReadFile(inputs.pain, nullptr) != ReadOutcome::Done || reader.GetOrderCount() != payments)
            state.SkipWithError("reading failed");
    }
    state.SetItemsProcessed(state.iterations() * payments);
}

void BM_ConvertDtausToCurrent(benchmark::State& state) { Convert(state, false); }
void BM_UpgradePain00100103ToCurrent(benchmark::State& state) { Convert(state, true); }

BENCHMARK(BM_ConvertDtausToCurrent)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpgradePain00100103ToCurrent)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadPain00100103)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && argv[1][0] != '-') {
        payments = std::atoi(argv[1]);
        if (payments <= 0) {
            std::cerr << "Anzahl der Zahlungen muss positiv sein: " << argv[1] << "\n";
            return 2;
        }
        --argc;
        ++argv;
        argv[0] = argv[-1];
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(MadeInputs().dir);
    return 0;
}
