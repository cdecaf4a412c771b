// Read-and-parse throughput of both readers on generated files, and the peak memory of a
// separate process that reads the same file (the bench program run again in a reading mode,
// so nothing of this process's own memory is counted).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dta/CDtausPhy.h"
#include "dta/CDtazv.h"
#include "dta/DtaTestFileWriter.h"
#include "platform/CFile.h"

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

int ReadOnce(const std::string& kind, const std::string& path)
{
    if (kind == "dtaus") {
        CDtausPhy reader;
        return reader.ReadFile(path, nullptr) == 1 ? 0 : 1;
    }
    CDtazv reader;
    return reader.ReadFile(path, nullptr) == 1 ? 0 : 1;
}

// Maximum resident set of a fresh process that reads the file, in bytes; -1 on failure.
double PeakRssOfRead(const std::string& kind, const std::string& path)
{
    pid_t child = fork();
    if (child == 0) {
        execl("/proc/self/exe", "bench_dta_read", "--read-once", kind.c_str(), path.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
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
        if (reader.ReadFile(path, nullptr) != 1)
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
        if (reader.ReadFile(path, nullptr) != 1)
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
