#include <benchmark/benchmark.h>

#include "bank/BlzInfo.h"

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

static void BM_LookupBank(benchmark::State& state)
{
    const std::string codes[] = {"10020890", "12070000", "37040044", "1002089", "87096214"};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(LookupBank(codes[i++ % 5]));
}
BENCHMARK(BM_LookupBank);

BENCHMARK_MAIN();
