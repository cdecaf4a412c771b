// Writing one block of many credit transfers, as a plain document and as a container with its
// SHA-256 hash. Reports XML throughput and the heap the writing needs on top of the model.
//
//   BUILD_DIR=build-release scripts/build.sh -DCMAKE_BUILD_TYPE=Release -DORBELIN_TESTS=OFF
//   build-release/bench/bench_sepa_write
// The files go to ORBELIN_BENCH_DIR, or /dev/shm when it exists (the disk is not measured).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "sepa/CDtaSepa.h"
#include "sepa/PainWriter.h"

namespace {

// Heap accounting for the whole program: current and peak bytes in use.
std::atomic<long long> heapInUse{0};
std::atomic<long long> heapPeak{0};

void Account(long long delta)
{
    long long now = heapInUse.fetch_add(delta) + delta;
    long long peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}

}  // namespace

// Each block carries its size in front so that delete can account for it.
void* operator new(std::size_t size)
{
    void* block = std::malloc(size + 16);
    if (block == nullptr)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    Account(static_cast<long long>(size));
    return static_cast<char*>(block) + 16;
}
void operator delete(void* pointer) noexcept
{
    if (pointer == nullptr)
        return;
    char* block = static_cast<char*>(pointer) - 16;
    Account(-static_cast<long long>(*reinterpret_cast<std::size_t*>(block)));
    std::free(block);
}
void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* pointer) noexcept { operator delete(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { operator delete(pointer); }

namespace {

std::string OutputFolder()
{
    if (const char* folder = std::getenv("ORBELIN_BENCH_DIR"))
        return folder;
    return std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                     : std::filesystem::temp_directory_path().string();
}

// One message, one block, `count` transfers with realistic texts (umlauts, an ampersand).
std::unique_ptr<CDtaSepa> BuildFile(int count, OutputFormat format)
{
    auto file = std::make_unique<CDtaSepa>();
    file->format = format;
    file->idPrefix = "DTCV20240131093000";
    auto message = std::make_unique<CPainNachricht>();
    message->direction = Direction::CreditTransfer;
    message->creationTime = DateTime(2024, 1, 31, 9, 30, 0);
    message->initiatingPartyName = "M\xFCller & S\xF6hne GmbH";
    message->msgId = "DTCV202401310930001";
    CPainNachricht* addedMessage = file->AddMessage(std::move(message));
    auto block = std::make_unique<CPaymentInf>();
    block->direction = Direction::CreditTransfer;
    block->pmtInfId = "LOHN-2024-01";
    block->requestedDate = DateTime(2024, 2, 5);
    block->name = addedMessage->initiatingPartyName;
    block->iban = "DE89370400440532013000";
    block->bic = "COBADEFFXXX";
    block->batchBooking = BatchBooking::True;
    CPaymentInf* addedBlock = addedMessage->AddPaymentInf(std::move(block));
    for (int i = 0; i < count; ++i) {
        auto transaction = std::make_unique<CSepaTrans>();
        transaction->name = "J\xF6rg Wei\xDF " + std::to_string(i);
        transaction->amount = Amount::FromCents(100000 + i);
        transaction->iban = "DE02120300000000202051";
        transaction->bic = "BYLADEM1001";
        transaction->endToEndId = "LOHN-" + std::to_string(i);
        transaction->purposeCode = "SALA";
        transaction->remittanceInfo =
            "Gehalt Januar 2024 Personalnummer " + std::to_string(i) + " inkl. Pr\xE4mie & Zuschl\xE4ge";
        addedBlock->AddTransaction(std::move(transaction));
    }
    return file;
}

void WriteFile(benchmark::State& state, OutputFormat format)
{
    const int count = static_cast<int>(state.range(0));
    auto file = BuildFile(count, format);
    const std::string path = OutputFolder() + "/orbelin-bench-DTA00001.xml";
    long long bytes = 0;
    long long extraHeap = 0;
    for (auto _ : state) {
        long long before = heapInUse.load();
        heapPeak.store(before);
        if (WritePainFile(*file, file->format, path, PainWriteOptions()) != WriteOutcome::Written) {
            state.SkipWithError("writing failed");
            break;
        }
        extraHeap = heapPeak.load() - before;
        bytes = static_cast<long long>(std::filesystem::file_size(path));
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(bytes * state.iterations());
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["write_heap_peak_MB"] = static_cast<double>(extraHeap) / 1e6;
}

// 3.0-3.6 and 3.7 ff. side by side: the 2019 messages must write as fast as those of 2009.
void BM_WritePlain(benchmark::State& state) { WriteFile(state, {FormatVersion::Version3x, DeliveryForm::Standard}); }
void BM_WritePlain37(benchmark::State& state) { WriteFile(state, {FormatVersion::Version37, DeliveryForm::Standard}); }
void BM_WriteContainer(benchmark::State& state) { WriteFile(state, {FormatVersion::Version3x, DeliveryForm::Container}); }

}  // namespace

BENCHMARK(BM_WritePlain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WritePlain37)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteContainer)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
