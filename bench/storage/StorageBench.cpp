/*
 * Measures reads, staged writes and frame commits of the plain and guarded stores, and the same
 * size of transaction made directly in SQLite. Each benchmark works in a temporary directory of
 * its own, with key names built before the timed loop. The reporter collects the times by
 * benchmark name and, at the end, divides each frame commit by the raw transaction with as many
 * keys.
 */
#include "platform/storage/Stores.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdlib.h>
#include <string>
#include <vector>

namespace steppe {
namespace {

// A temporary directory that lives as long as the object. Declare it before whatever opens files
// in it: locals are destroyed in reverse order, so the files are closed before the directory is
// deleted.
class BenchDir {
public:
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "steppe-bench-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so it needs the string's own
        // writable buffer.
        path_ = mkdtemp(pattern.data());
    }
    ~BenchDir() {
        std::error_code error;
        // The error code overload keeps a failed deletion from throwing out of the destructor.
        std::filesystem::remove_all(path_, error);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Numbering starts at 2, so a count of 60 gives Level2 to Level61.
std::vector<std::string> keyNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("Level" + std::to_string(i + 2));
    return names;
}

void PlainRead(benchmark::State& state) {
    BenchDir dir;
    Stores stores(dir.path());
    const auto names = keyNames(60);
    for (const auto& name : names)
        stores.plain().setInt(name, 1);
    // Committed before the loop, so the reads are not timed with writes still waiting.
    stores.commitFrame();
    std::size_t i = 0;
    // Goes round the 60 keys in turn; DoNotOptimize keeps the compiler from dropping a read whose
    // result is unused.
    for (auto _ : state)
        benchmark::DoNotOptimize(stores.plain().getInt(names[i++ % names.size()]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PlainRead);

void GuardedRead(benchmark::State& state) {
    BenchDir dir;
    Stores stores(dir.path());
    const auto names = keyNames(60);
    for (const auto& name : names)
        stores.guarded().setInt(name, 1);
    stores.commitFrame();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(stores.guarded().getInt(names[i++ % names.size()]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GuardedRead);

// Writes stage in memory; their commit is measured below.
void PlainWrite(benchmark::State& state) {
    BenchDir dir;
    Stores stores(dir.path());
    const auto names = keyNames(60);
    std::int32_t value = 0;
    for (auto _ : state) {
        // The counter picks the key and is also the value: at 61 it writes 61 to the second key,
        // which held 1. A key therefore gets a new value on every round.
        stores.plain().setInt(names[static_cast<std::size_t>(value) % names.size()], value);
        ++value;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PlainWrite);

void GuardedWrite(benchmark::State& state) {
    BenchDir dir;
    Stores stores(dir.path());
    const auto names = keyNames(60);
    std::int32_t value = 0;
    for (auto _ : state) {
        stores.guarded().setInt(names[static_cast<std::size_t>(value) % names.size()], value);
        ++value;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GuardedWrite);

// One frame's writes and its commit, half the keys plain and half guarded.
void FrameCommit(benchmark::State& state) {
    BenchDir dir;
    Stores stores(dir.path());
    const auto names = keyNames(static_cast<int>(state.range(0)));
    std::int32_t value = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Even positions go to the plain store, so a size of 1 writes no guarded key at all,
            // while 10 writes five of each.
            if (i % 2 == 0)
                stores.plain().setInt(names[i], value);
            else
                stores.guarded().setInt(names[i], value);
        }
        // A new value every frame means that each commit has real changes to write.
        ++value;
        if (!stores.commitFrame()) state.SkipWithError("commit failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FrameCommit)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The same transaction straight through SQLite with the same file settings, no sealing: the floor.
void RawSqliteCommit(benchmark::State& state) {
    BenchDir dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir.path() / "raw.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE plain(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);",
                 nullptr, nullptr, nullptr);
    // Prepared once and reused, so parsing the SQL is not timed. The first frame inserts the keys
    // and later ones update them.
    sqlite3_stmt* set = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO plain(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, &set, nullptr);
    const auto names = keyNames(static_cast<int>(state.range(0)));
    int value = 0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto& name : names) {
            // SQLITE_STATIC tells SQLite not to copy the text, so names must stay unchanged while
            // the statement uses it.
            sqlite3_bind_text(set, 1, name.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(set, 2, value);
            sqlite3_step(set);
            // A statement has to be reset before it can be bound and stepped again for the next
            // key.
            sqlite3_reset(set);
        }
        ++value;
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");
    }
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(set);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(RawSqliteCommit)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Prints each frame commit against the raw SQLite transaction of the same size.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // The library adds the argument to the benchmark's name, as in FrameCommit/10. These sizes
        // must match the registered arguments; one that is missing here or was filtered out gets
        // no ratio.
        for (const char* size : {"1", "10", "100"}) {
            const auto store = times_.find(std::string("FrameCommit/") + size);
            const auto raw = times_.find(std::string("RawSqliteCommit/") + size);
            if (store != times_.end() && raw != times_.end() && raw->second > 0)
                std::printf("frame commit of %s keys / raw SQLite transaction: %.2f\n", size,
                            store->second / raw->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace
} // namespace steppe

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows, so anything left over is reported and ends the
    // program before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    steppe::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
