#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "bank/BankDataFile.h"
#include "bank/BlzInfo.h"
#include "bank/ImportedBankData.h"
#include "settings/SettingsLocation.h"

namespace {

// The whole Bundesbank file (about 15,000 records); the benchmarks that need it stop when it is missing.
const std::string& WholeFile()
{
    static const std::string content = [] {
        std::ifstream in(std::string(ORBELIN_SHARED_DIR) + "/bankdata/blz_2023_06_05.txt", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }();
    return content;
}

// A settings folder holding the whole file as imported data, valid long after the compiled-in ones.
class CImportedFolder {
public:
    CImportedFolder()
    {
        folder_ = std::filesystem::temp_directory_path() / ("orbelin-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "BANKDATEN.TXT", std::ios::binary)
            << "ORBELIN-BANKDATEN GUELTIG-BIS=2099-12-31\r\n" << WholeFile();
    }
    ~CImportedFolder()
    {
        SetSettingsLocation({});
        ReloadBankDirectory();
        std::filesystem::remove_all(folder_);
    }
    void Use() const
    {
        SetSettingsLocation({folder_.string(), (folder_ / "Orbelin.INI").string(), (folder_ / "FORMAT.INI").string(), false});
        ReloadBankDirectory();
    }

private:
    std::filesystem::path folder_;
};

bool HaveWholeFile(benchmark::State& state)
{
    if (WholeFile().size() > 1000000)
        return true;
    state.SkipWithError("Die Bankleitzahlendatei fehlt (ORBELIN_SHARED_DIR/bankdata).");
    return false;
}

// Every bank code of the directory once, with some that it lacks.
std::vector<std::string> LookupCodes()
{
    std::vector<std::string> codes;
    for (const auto& [code, entry] : ProcessBankDirectory())
        codes.push_back(code);
    codes.insert(codes.end(), {"10012345", "99999999", "1002089"});
    return codes;
}

void TimeLookups(benchmark::State& state)
{
    const std::vector<std::string> codes = LookupCodes();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(LookupBank(codes[i++ % codes.size()]));
}

}  // namespace

// Start-up builds the whole directory once; this is the time before the first lookup can run.
static void BM_BuildBankDirectory(benchmark::State& state)
{
    for (auto _ : state) {
        BankDirectory directory;
        BuildBankDirectory(directory);
        benchmark::DoNotOptimize(directory.size());
        state.PauseTiming();
        directory.clear();   // freeing belongs to shutdown, not to start-up
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildBankDirectory)->Unit(benchmark::kMicrosecond);

// The import without the disk: read and check the whole file, take its rules, compare it with the
// compiled-in data and build the text to store.
static void BM_ImportWholeFile(benchmark::State& state)
{
    if (!HaveWholeFile(state))
        return;
    const std::vector<BankDataEntry> inUse = BankDataEntriesInUse("");
    for (auto _ : state) {
        BankDataSet data;
        std::string message;
        if (!ReadBankDataFile(WholeFile(), data, message))
            state.SkipWithError(message.c_str());
        TakeIbanRules(data, inUse);
        benchmark::DoNotOptimize(CompareBankData(inUse, data).deleted.size());
        benchmark::DoNotOptimize(StoredRecordText(data).size());
    }
}
BENCHMARK(BM_ImportWholeFile)->Unit(benchmark::kMillisecond);

// Start-up with imported data: read the stored file and build the directory from it.
static void BM_LoadImportedDirectory(benchmark::State& state)
{
    if (!HaveWholeFile(state))
        return;
    CImportedFolder folder;
    for (auto _ : state) {
        folder.Use();
        benchmark::DoNotOptimize(ProcessBankDirectory().size());
    }
}
BENCHMARK(BM_LoadImportedDirectory)->Unit(benchmark::kMillisecond);

// The same start-up with the compiled-in data, for comparison.
static void BM_LoadCompiledDirectory(benchmark::State& state)
{
    for (auto _ : state) {
        SetSettingsLocation({});
        ReloadBankDirectory();
        benchmark::DoNotOptimize(ProcessBankDirectory().size());
    }
}
BENCHMARK(BM_LoadCompiledDirectory)->Unit(benchmark::kMillisecond);

static void BM_LookupBankCompiled(benchmark::State& state)
{
    SetSettingsLocation({});
    ReloadBankDirectory();
    TimeLookups(state);
}
BENCHMARK(BM_LookupBankCompiled);

static void BM_LookupBankImported(benchmark::State& state)
{
    if (!HaveWholeFile(state))
        return;
    CImportedFolder folder;
    folder.Use();
    if (BankDataInUsePath().empty())
        state.SkipWithError("Die importierten Bankdaten sind nicht in Gebrauch.");
    TimeLookups(state);
}
BENCHMARK(BM_LookupBankImported);

BENCHMARK_MAIN();
