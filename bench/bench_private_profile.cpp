// Reads from a settings file with 2,000 bank sections (a BIC and an IBAN override each), the
// shape of a customer file after a bulk IBAN conversion. Shows what the read cache buys.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "settings/PrivateProfile.h"

namespace {

constexpr int kSections = 2000;

std::string BankCode(int index)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08d", 10000000 + index * 37);
    return text;
}

std::string Account(int index)
{
    char text[16];
    std::snprintf(text, sizeof text, "%010d", 1000 + index);
    return text;
}

const std::string& SettingsFile()
{
    static const std::string path = [] {
        std::string file = (std::filesystem::temp_directory_path() /
                            ("orbelin-bench-" + std::to_string(getpid()) + ".INI")).string();
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < kSections; ++i)
            out << "[" << BankCode(i) << "]\r\nBIC=TESTDEFF" << (i % 1000) << "\r\n"
                << Account(i) << "=DE0012345678" << Account(i) << "\r\n";
        return file;
    }();
    return path;
}

struct Lookup {
    std::string section, key;
};

std::vector<Lookup> Lookups(bool existing)
{
    std::vector<Lookup> lookups;
    for (int i = 0; i < kSections; ++i)
        lookups.push_back({BankCode(i), existing ? (i % 2 ? "bic" : Account(i)) : "0000000001"});
    return lookups;
}

void BM_GetPrivateProfileString(benchmark::State& state)
{
    const std::string& path = SettingsFile();
    const auto lookups = Lookups(state.range(0) != 0);
    std::size_t index = 0;
    for (auto _ : state) {
        const Lookup& lookup = lookups[index++ % lookups.size()];
        benchmark::DoNotOptimize(GetPrivateProfileString(lookup.section, lookup.key, "", path, 50));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetPrivateProfileString)->Arg(1)->Arg(0)->ArgName("found");

void BM_GetPrivateProfileInt(benchmark::State& state)
{
    const std::string& path = SettingsFile();
    const auto lookups = Lookups(true);
    std::size_t index = 0;
    for (auto _ : state) {
        const Lookup& lookup = lookups[index++ % lookups.size()];
        benchmark::DoNotOptimize(GetPrivateProfileInt(lookup.section, lookup.key + "_BIC", 0, path));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetPrivateProfileInt);

// A write replaces the file, so the next read parses it again: the cost of a cold read.
void BM_ReadAfterWrite(benchmark::State& state)
{
    const std::string& path = SettingsFile();
    int counter = 0;
    for (auto _ : state) {
        WritePrivateProfileString("CREDIT", "Bench", std::to_string(counter++), path);
        benchmark::DoNotOptimize(GetPrivateProfileString("CREDIT", "Bench", "", path));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadAfterWrite);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(SettingsFile().c_str());
    return 0;
}
