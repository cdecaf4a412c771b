// CheckAccount over every method code with a spread of account numbers.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bank/CheckAccount.h"

namespace {

struct Check {
    std::string account;
    std::string bankCode;
    int method;
};

std::vector<Check> MakeChecks()
{
    std::vector<int> methods;
    for (int method = 0; method < 100; ++method)
        methods.push_back(method);
    for (int letter = 1; letter <= 5; ++letter)
        for (int digit = 0; digit < (letter == 5 ? 5 : 10); ++digit)
            methods.push_back(letter * 10000 + digit);
    const char* accounts[] = {"9290701",    "539290858",  "0001234566", "3456789012", "1234567897",
                              "43001500",   "4812345678", "0983393104", "5432112349", "7000005024",
                              "12344",      "9999999981", "0000100062", "2847169488", "382432256",
                              "1100132044"};
    std::vector<Check> checks;
    for (int method : methods)
        for (const char* account : accounts)
            checks.push_back({account, method == 53 ? "16052072" : "13051172", method});
    return checks;
}

void BM_CheckAccountAllMethods(benchmark::State& state)
{
    const std::vector<Check> checks = MakeChecks();
    std::string out;
    std::size_t index = 0;
    for (auto _ : state) {
        const Check& check = checks[index];
        benchmark::DoNotOptimize(CheckAccount(check.account, check.bankCode, check.method, out));
        if (++index == checks.size())
            index = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckAccountAllMethods);

}  // namespace

BENCHMARK_MAIN();
