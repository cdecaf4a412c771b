// IBAN derivation speed: the core over accounts at every directory bank code, and GetIban as a
// conversion run calls it, against a settings file holding 2,000 stored IBANs (the read cache
// keeps the file from being parsed per call).
//   bench_iban --write-lines FILE COUNT   writes COUNT lines "BLZ KONTO" for orbelin-cli iban
//                                         --stdin (scripts/bench-iban-stdin.sh) and ends
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bank/BankDirectoryTable.h"
#include "bank/BlzInfo.h"
#include "bank/CheckAccount.h"
#include "bank/ComputeIbanBic.h"
#include "bank/GetIban.h"
#include "settings/BankOverrides.h"

namespace {

struct Account {
    std::string bankCode;
    std::string number;
};

// One account per directory entry, the numbers spread over short and ten-digit forms.
const std::vector<Account>& DirectoryAccounts()
{
    static const std::vector<Account> accounts = [] {
        std::vector<Account> list;
        unsigned seed = 12345;
        for (const auto& row : BankTableRows()) {
            seed = seed * 1103515245u + 12345u;
            unsigned long long number = (seed >> 4) % (seed % 3 == 0 ? 10000000ull : 9999999999ull) + 1;
            list.push_back({std::to_string(row.bankCode), std::to_string(number)});
        }
        return list;
    }();
    return accounts;
}

void BM_ComputeIbanBic(benchmark::State& state)
{
    const auto& accounts = DirectoryAccounts();
    std::string bic, iban;
    std::size_t next = 0;
    for (auto _ : state) {
        const Account& account = accounts[next];
        next = next + 1 == accounts.size() ? 0 : next + 1;
        benchmark::DoNotOptimize(ComputeIbanBic(account.bankCode, account.number, bic, iban));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComputeIbanBic);

constexpr int kStoredOverrides = 2000;

// Removes the settings file when the benchmark ends.
struct TemporaryFile {
    std::string path;
    ~TemporaryFile() { std::filesystem::remove(path); }
};

const std::string& SettingsWithOverrides()
{
    static const TemporaryFile file = [] {
        std::string path = (std::filesystem::temp_directory_path() /
                            ("orbelin-bench-iban-" + std::to_string(getpid()) + ".INI")).string();
        std::ofstream out(path, std::ios::binary);
        const auto& accounts = DirectoryAccounts();
        for (int i = 0; i < kStoredOverrides; ++i) {
            const Account& account = accounts[static_cast<std::size_t>(i)];
            out << "[" << account.bankCode << "]\r\n"
                << IbanOverrideKey(account.number) << "=DE89370400440532013000\r\n"
                << CBankOverrides::FlagKey(IbanOverrideKey(account.number)) << "=" << (i % 2) << "\r\n";
        }
        return TemporaryFile{path};
    }();
    return file.path;
}

// Every call finds its account among the stored overrides, as in a run over a customer file
// whose IBANs the user stored.
void BM_GetIbanStored(benchmark::State& state)
{
    const CBankOverrides overrides = CBankOverrides::Read(SettingsWithOverrides());
    const auto& accounts = DirectoryAccounts();
    std::string bic;
    std::size_t next = 0;
    for (auto _ : state) {
        const Account& account = accounts[next];
        next = next + 1 == kStoredOverrides ? 0 : next + 1;
        bic = "CALLERBIC";
        benchmark::DoNotOptimize(GetIban(account.bankCode, account.number, bic, overrides));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetIbanStored);

// Accounts without a stored IBAN: the settings lookup misses and the derivation runs.
void BM_GetIbanDerived(benchmark::State& state)
{
    const CBankOverrides overrides = CBankOverrides::Read(SettingsWithOverrides());
    const auto& accounts = DirectoryAccounts();
    std::string bic;
    std::size_t next = kStoredOverrides;
    for (auto _ : state) {
        const Account& account = accounts[next];
        next = next + 1 == accounts.size() ? kStoredOverrides : next + 1;
        bic.clear();
        benchmark::DoNotOptimize(GetIban(account.bankCode, account.number, bic, overrides));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetIbanDerived);

// Accounts as a customer list has them: at every bank code in turn, numbers of one to ten
// digits that pass the bank's check (tried until one does; a few banks accept almost none, and
// keep the last try).
bool WriteLines(const char* path, long long count)
{
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr)
        return false;
    const auto rows = BankTableRows();
    unsigned long long seed = 88172645463325252ull;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    static const unsigned long long kRanges[] = {10000ull, 10000000ull, 1000000000ull, 10000000000ull};
    std::string bankCode, account, unused;
    for (long long line = 0; line < count; ++line) {
        const BankTableRow& row = rows[static_cast<std::size_t>(line) % rows.size()];
        bankCode = std::to_string(row.bankCode);
        BlzInfo entry(row.bankCode, row.methodCode, 0, row.name, row.bics);
        const int method = CheckMethodNumber(entry);
        for (int attempt = 0; attempt < 40; ++attempt) {
            account = std::to_string(next() % kRanges[line % 4] + 1);
            if (CheckAccount(account, bankCode, method, unused) == 1)
                break;
        }
        std::fprintf(out, "%s %s\n", bankCode.c_str(), account.c_str());
    }
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--write-lines") == 0) {
        if (!WriteLines(argv[2], std::atoll(argv[3]))) {
            std::perror(argv[2]);
            return 1;
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
