// Client dataset throughput on register-sized data: a million item rows (the shape of a large C170 register),
// appended under an active three-field index, searched, scanned by range, and spilled to part files and back.
// Each benchmark reports rows per second (items_per_second) and the process's peak resident memory in MiB
// (peak_MiB, reset at the start of each benchmark where the kernel allows it).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "shell/dataset/TnClientDataSet.h"

using namespace ks;

namespace {

constexpr int kRows = 1'000'000;
constexpr int kParts = 10;

// Resets the peak-RSS mark so each benchmark reports its own peak (ignored where not supported).
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0; // kB
    return 0;
}

std::unique_ptr<TnClientDataSet> ItemDataSet() {
    auto ds = std::make_unique<TnClientDataSet>("CdsC170");
    auto& d = ds->FieldDefs();
    d.Add("REG", TFieldType::ftString, 4);
    d.Add("IND_OPER", TFieldType::ftString, 1, 0, 0, 1);
    d.Add("CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, 1);
    d.Add("NUM_ITEM", TFieldType::ftInteger);
    d.Add("COD_ITEM", TFieldType::ftString, 60);
    d.Add("CFOP", TFieldType::ftInteger);
    d.Add("QTD", TFieldType::ftFMTBcd, 0, 15, 6);
    d.Add("VL_ITEM", TFieldType::ftFMTBcd, 0, 15, 2);
    d.Add("DT_DOC", TFieldType::ftDate);
    ds->CreateDataSet();
    return ds;
}

// Row i of the synthetic register: documents of 1 to 10 items, keys in random order (entries are read by date,
// not by key), both operation indicators.
struct RowGen {
    std::mt19937_64 rng{42};
    std::vector<int64_t> docs;
    explicit RowGen(int rows) {
        docs.reserve(size_t(rows) / 4);
        for (int64_t k = 1; int(docs.size()) * 4 < rows; ++k)
            docs.push_back(k * 7919 % 100'000'003);
        std::shuffle(docs.begin(), docs.end(), rng);
    }
    std::vector<Variant> Row(int i) const {
        const int64_t doc = docs[size_t(i / 4)];
        const int item = i % 4 + 1;
        return {"C170",
                doc % 3 == 0 ? "1" : "0",
                doc,
                item,
                "PROD" + std::to_string(doc % 5000),
                5102 + int(doc % 3),
                Decimal(int64_t(doc % 1000) * 1000000 + 250000, 6),
                Decimal(int64_t(doc % 100000) * 100 + 99, 2),
                TDateTime::EncodeDate(2024, 1 + int(doc % 12), 1 + int(doc % 28))};
    }
};

void Report(benchmark::State& state, int64_t rows) {
    state.SetItemsProcessed(rows);
    state.counters["peak_MiB"] = PeakMiB();
}

// A shared indexed dataset for the read benchmarks, built once.
TnClientDataSet& Loaded() {
    static std::unique_ptr<TnClientDataSet> ds = [] {
        auto d = ItemDataSet();
        RowGen gen(kRows);
        for (int i = 0; i < kRows; ++i)
            d->AppendRecord(gen.Row(i));
        d->SetIndexFieldNames("IND_OPER;CHAVELCTOFIS;NUM_ITEM");
        return d;
    }();
    return *ds;
}

void BM_AppendWithIndex(benchmark::State& state) {
    ResetPeak();
    RowGen gen(kRows);
    for (auto _ : state) {
        auto ds = ItemDataSet();
        ds->SetIndexFieldNames("IND_OPER;CHAVELCTOFIS;NUM_ITEM");
        for (int i = 0; i < kRows; ++i)
            ds->AppendRecord(gen.Row(i));
        benchmark::DoNotOptimize(ds->RecordCount());
        Report(state, kRows);
    }
}
BENCHMARK(BM_AppendWithIndex)->Iterations(1)->Unit(benchmark::kMillisecond);

// "Find; edit if found, append otherwise", the accumulation loop of the block modules: half the lookups hit.
void BM_FindEditOrAppend(benchmark::State& state) {
    ResetPeak();
    for (auto _ : state) {
        auto ds = ItemDataSet();
        ds->SetIndexFieldNames("IND_OPER;CHAVELCTOFIS;NUM_ITEM");
        std::mt19937_64 rng(7);
        TField& qtd = ds->FieldByName("QTD");
        for (int i = 0; i < kRows; ++i) {
            const int64_t doc = int64_t(rng() % (kRows / 2));
            const std::string ind = doc % 3 == 0 ? "1" : "0";
            if (ds->FindKey({ind, doc, 1})) {
                ds->Edit();
                qtd.SetAsDecimal(qtd.AsDecimal() + Decimal(1, 0));
                ds->Post();
            } else {
                ds->AppendRecord({"C170", ind, doc, 1, "P", 5102, Decimal(1, 0), Decimal(100, 2), Variant()});
            }
        }
        benchmark::DoNotOptimize(ds->RecordCount());
        Report(state, kRows);
    }
}
BENCHMARK(BM_FindEditOrAppend)->Iterations(1)->Unit(benchmark::kMillisecond);

// Random full-key lookups, each key made by `find(ds, ind, doc, item)`.
template <typename Find> void FindKeysAtRandom(benchmark::State& state, Find find) {
    TnClientDataSet& ds = Loaded();
    ResetPeak();
    RowGen gen(kRows);
    std::mt19937_64 rng(3);
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < kRows; ++i) {
            const int64_t doc = gen.docs[rng() % gen.docs.size()];
            found += find(ds, doc % 3 == 0 ? "1" : "0", doc, int(rng() % 5) + 1) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
        Report(state, kRows);
    }
}

// The key as a braced list of values at every call.
void BM_FindKeyRandom(benchmark::State& state) {
    FindKeysAtRandom(state, [](TnClientDataSet& ds, const char* ind, int64_t doc, int item) {
        return ds.FindKey({ind, doc, item});
    });
}
BENCHMARK(BM_FindKeyRandom)->Iterations(1)->Unit(benchmark::kMillisecond);

// The key kept in one array whose values are overwritten for each lookup. Run after BM_FindKeyRandom, it finds the
// lookup table already built; run alone, it pays for the build as that one does.
void BM_FindKeyRandomReusedKey(benchmark::State& state) {
    std::array<Variant, 3> key;
    FindKeysAtRandom(state, [&key](TnClientDataSet& ds, const char* ind, int64_t doc, int item) {
        key[0] = ind;
        key[1] = doc;
        key[2] = item;
        return ds.FindKey(key);
    });
}
BENCHMARK(BM_FindKeyRandomReusedKey)->Iterations(1)->Unit(benchmark::kMillisecond);

// Ranges on the first two of three index fields, each about a tenth of the keys, reading three fields per row.
void BM_RangeScanPrefix(benchmark::State& state) {
    TnClientDataSet& ds = Loaded();
    ResetPeak();
    TField& item = ds.FieldByName("NUM_ITEM");
    TField& cod = ds.FieldByName("COD_ITEM");
    TField& vl = ds.FieldByName("VL_ITEM");
    for (auto _ : state) {
        int64_t rows = 0;
        for (const char* ind : {"0", "1"})
            for (int64_t lo = 0; lo < 100'000'003; lo += 10'000'000) {
                ds.SetRange({ind, lo}, {ind, lo + 9'999'999});
                for (ds.First(); !ds.Eof(); ds.Next()) {
                    benchmark::DoNotOptimize(item.AsInteger());
                    benchmark::DoNotOptimize(cod.AsString());
                    benchmark::DoNotOptimize(vl.AsDecimal());
                    ++rows;
                }
            }
        ds.CancelRange();
        Report(state, rows);
    }
}
BENCHMARK(BM_RangeScanPrefix)->Iterations(1)->Unit(benchmark::kMillisecond);

// A million rows produced in ten batches, each saved as a part and emptied; then every part loaded back and read.
// The appends are left out of the time; save_rows_per_s and load_rows_per_s (load plus a read of every row) are
// reported apart.
void BM_PartsSaveAndLoad(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    ResetPeak();
    const auto folder = std::filesystem::temp_directory_path() / ("kds-bench-" + std::to_string(::getpid()));
    RowGen gen(kRows);
    for (auto _ : state) {
        auto ds = ItemDataSet();
        ds->SetIndexFieldNames("IND_OPER;CHAVELCTOFIS;NUM_ITEM");
        ds->SetPartFolder(folder);
        const int perPart = kRows / kParts;
        Clock::duration saving{};
        for (int p = 0; p < kParts; ++p) {
            state.PauseTiming();
            for (int i = p * perPart; i < (p + 1) * perPart; ++i)
                ds->AppendRecord(gen.Row(i));
            state.ResumeTiming();
            const auto t0 = Clock::now();
            ds->SalvarParte(std::to_string(p + 1) + "_CdsC170.cds");
            saving += Clock::now() - t0;
        }
        int64_t read = 0;
        TField& cod = ds->FieldByName("COD_ITEM");
        const auto t1 = Clock::now();
        for (int p = 0; p < kParts; ++p) {
            ds->CarregarParte(p);
            for (ds->First(); !ds->Eof(); ds->Next()) {
                benchmark::DoNotOptimize(cod.AsString());
                ++read;
            }
        }
        const auto loading = Clock::now() - t1;
        ds->LimparPartes(true);
        Report(state, 2 * int64_t(kRows));
        state.counters["save_rows_per_s"] = kRows / std::chrono::duration<double>(saving).count();
        state.counters["load_rows_per_s"] = double(read) / std::chrono::duration<double>(loading).count();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PartsSaveAndLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
