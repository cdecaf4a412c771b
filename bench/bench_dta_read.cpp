// Read-and-parse throughput of both readers on generated files, and the peak memory of a
// separate process that reads the same file (the bench program run again in a reading mode,
// so nothing of this process's own memory is counted).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "dta/CDtausPhy.h"
#include "dta/CDtazv.h"
#include "testdata/DtaTestFileWriter.h"
#include "platform/CFile.h"

#include <unistd.h>

namespace {

constexpr int kDtausOrders = 100000;
constexpr int kDtausExtensionParts = 2;
constexpr int kDtazvPayments = 50000;

std::string BenchFile(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::string("orbelin-bench-") + name)).string();
}

// Builds the file once per run of the program.
const std::string& DtausFile()
{
    static const std::string path = [] {
        std::string file = BenchFile("dtaus.dta");
        WriteWholeFile(file, BuildDtausLogicalFile(
                                 SampleDtausLogicalFile("GK", kDtausOrders, kDtausExtensionParts)));
        return file;
    }();
    return path;
}

const std::string& DtazvFile()
{
    static const std::string path = [] {
        std::string file = BenchFile("dtazv.dtazv");
        WriteWholeFile(file, BuildDtazvFile(SampleDtazvFile(kDtazvPayments)));
        return file;
    }();
    return path;
}

const std::string& TinyFile()
{
    static const std::string path = [] {
        std::string file = BenchFile("tiny.dta");
        WriteWholeFile(file, BuildDtausLogicalFile(SampleDtausLogicalFile("GK", 1, 0)));
        return file;
    }();
    return path;
}

// The reading mode: reads the file and prints the process's peak resident set (VmHWM) in kB.
int ReadOnce(const std::string& kind, const std::string& path)
{
    ReadOutcome result = ReadOutcome::Failed;
    if (kind == "dtaus") {
        CDtausPhy reader;
        result = reader.ReadFile(path, nullptr);
    } else {
        CDtazv reader;
        result = reader.ReadFile(path, nullptr);
    }
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            std::printf("%lld\n", std::stoll(line.substr(6)));
    return result == ReadOutcome::Done ? 0 : 1;
}

// Peak resident set of a fresh process that reads the file, in bytes; -1 on failure. The
// reading process measures itself: the resource usage a parent sees would include the
// memory of the forking parent.
double PeakRssOfRead(const std::string& kind, const std::string& path)
{
    std::string command = "/proc/" + std::to_string(getpid()) + "/exe --read-once " + kind + " '" + path + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    long long kilobytes = -1;
    if (std::fscanf(pipe, "%lld", &kilobytes) != 1)
        kilobytes = -1;
    return pclose(pipe) == 0 && kilobytes > 0 ? static_cast<double>(kilobytes) * 1024.0 : -1;
}

void ReportMemory(benchmark::State& state, const std::string& kind, const std::string& path)
{
    double fileBytes = static_cast<double>(std::filesystem::file_size(path));
    double peak = PeakRssOfRead(kind, path);
    double baseline = PeakRssOfRead("dtaus", TinyFile());
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["peak_rss_MB"] = peak / 1e6;
    state.counters["baseline_rss_MB"] = baseline / 1e6;
    state.counters["peak_per_file_size"] = peak / fileBytes;
    state.counters["data_per_file_size"] = (peak - baseline) / fileBytes;
}

void BM_ReadDtaus(benchmark::State& state)
{
    const std::string& path = DtausFile();
    for (auto _ : state) {
        CDtausPhy reader;
        if (reader.ReadFile(path, nullptr) != ReadOutcome::Done)
            state.SkipWithError(reader.lastError.c_str());
        benchmark::DoNotOptimize(reader.orderCount);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    ReportMemory(state, "dtaus", path);
}

void BM_ReadDtazv(benchmark::State& state)
{
    const std::string& path = DtazvFile();
    for (auto _ : state) {
        CDtazv reader;
        if (reader.ReadFile(path, nullptr) != ReadOutcome::Done)
            state.SkipWithError("DTAZV file not read");
        benchmark::DoNotOptimize(reader.orderCount);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    ReportMemory(state, "dtazv", path);
}

BENCHMARK(BM_ReadDtaus)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadDtazv)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--read-once")
        return ReadOnce(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* name : {"dtaus.dta", "dtazv.dtazv", "tiny.dta"})
        std::remove(BenchFile(name).c_str());
    return 0;
}
