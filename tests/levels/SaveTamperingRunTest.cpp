/*
 * Alters a player's save database in several ways, then checks through the real binary that
 * planted money comes out neither of the store command nor of the game. Each row of the table gets
 * a fresh data folder holding a guarded 41, is altered by the row's function, read with the tool,
 * played twice headless and read once more. The edits go straight to SQLite and close their
 * connection before the next steppe process starts, so the two do not hold the database at the
 * same time.
 */
#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

namespace steppe {
namespace {

// One player's data folder, altered as a save editor would, and read back by the game and by `steppe store`.
class Save {
public:
    Save() { std::filesystem::create_directories(data()); }

    std::filesystem::path data() const { return dir_.path / "data"; }

    RunResult store(const std::string& args) const {
        return runSteppe("store --data-dir " + data().string() + " " + args);
    }

    // Runs one statement that returns no rows, since its single step has to end in SQLITE_DONE. A
    // non-empty `bound` becomes the blob for parameter ?1; with an empty one nothing is bound.
    void sql(const std::string& statement, const std::string& bound = "") const {
        sqlite3* db = nullptr;
        sqlite3_open((data() / "steppe.db").c_str(), &db);
        sqlite3_stmt* prepared = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, statement.c_str(), -1, &prepared, nullptr), SQLITE_OK) << statement;
        if (!bound.empty())
            sqlite3_bind_blob(prepared, 1, bound.data(), static_cast<int>(bound.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(prepared), SQLITE_DONE) << statement << ": " << sqlite3_errmsg(db);
        sqlite3_finalize(prepared);
        sqlite3_close(db);
    }

    std::string moneyBlob() const {
        sqlite3* db = nullptr;
        sqlite3_open((data() / "steppe.db").c_str(), &db);
        sqlite3_stmt* prepared = nullptr;
        sqlite3_prepare_v2(db, "SELECT sealed FROM guarded", -1, &prepared, nullptr);
        std::string bytes;
        // The column's memory belongs to the statement, so the bytes are copied out before it is
        // finalized. Without a row the result stays empty.
        if (sqlite3_step(prepared) == SQLITE_ROW)
            bytes.assign(static_cast<const char*>(sqlite3_column_blob(prepared, 0)),
                         static_cast<std::size_t>(sqlite3_column_bytes(prepared, 0)));
        sqlite3_finalize(prepared);
        sqlite3_close(db);
        return bytes;
    }

    // Level1 a moment after its start: the money manager's money as a probe reads it, or -1.
    long long moneyInTheGame() const {
        const std::filesystem::path script = dir_.path / "probe.json";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game starts.
        std::ofstream(script) << R"([{"at": 0.05, "probe": "Managers/MoneyManager.currentGold"}])";
        const std::filesystem::path trace = dir_.path / "trace.jsonl";
        const RunResult run = runSteppe("--headless --scene Level1 --frames 5 --data-dir " + data().string() +
                                        " --input " + script.string() + " --trace " + trace.string());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            const auto json = nlohmann::json::parse(line);
            if (json["kind"] == "probe") return json["value"].get<long long>();
        }
        return -1;
    }

private:
    TempDir dir_;
};

// The amount differs from every expected one, so finding it in any output means the planted row
// was believed.
const std::string plant = "INSERT INTO plain VALUES('CurrentMoney', 5000000)";

struct Tampering {
    const char* what;
    std::function<void(Save&)> make;
    long long money;      // what the game reads, in the first run and the next
    std::string storeGet; // `steppe store get guarded CurrentMoney` before the game runs; empty: no entry
};

const Tampering kTamperings[] = {
    {"guarded row deleted, plain row planted",
     [](Save& save) {
         save.sql("DELETE FROM guarded");
         save.sql(plant);
     },
     0, ""},
    {"one byte flipped, plain row planted",
     [](Save& save) {
         std::string blob = save.moneyBlob();
         // Flips the lowest bit of the middle byte and keeps the length, so only the content of
         // the sealed value is wrong.
         blob[blob.size() / 2] ^= 0x01;
         save.sql("UPDATE guarded SET sealed = ?1", blob);
         save.sql(plant);
     },
     0, ""},
    {"an earlier blob of the key copied back",
     [](Save& save) {
         // Both blobs come from the store tool itself, so the one copied back is genuine and
         // merely out of date. The expected 0 means that neither 900 nor 41 is accepted.
         save.store("set guarded CurrentMoney 900");
         const std::string earlier = save.moneyBlob();
         save.store("set guarded CurrentMoney 41");
         save.sql("UPDATE guarded SET sealed = ?1", earlier);
     },
     0, ""},
    {"the ledger deleted, plain row planted",
     [](Save& save) {
         // The sealed row still holds the blob for 41, yet the game is expected to read 0 once the
         // ledger's rows are gone.
         save.sql("DELETE FROM ledger");
         save.sql(plant);
     },
     0, ""},
    {"the key file replaced, plain row planted",
     [](Save& save) {
         std::string key(32, '\0');
         // The fixed seed gives the same replacement key on every run, so a failure can be
         // repeated.
         std::mt19937 random(7);
         for (char& byte : key)
             byte = static_cast<char>(random());
         std::ofstream(save.data() / "install.key", std::ios::binary | std::ios::trunc) << key;
         save.sql(plant);
     },
     0, ""},
    {"untouched", [](Save&) {}, 41, "41\n"},
    // A save from before the guarded store held anything: the read rule moves its money, once.
    {"an old plain-only save",
     [](Save& save) {
         std::filesystem::remove_all(save.data());
         // SQLite creates a missing database file but not a missing folder. The wipe also takes
         // away the 41 stored before, so only the two tables made here exist when the tool first
         // looks.
         std::filesystem::create_directories(save.data());
         save.sql("CREATE TABLE plain(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
         save.sql("CREATE TABLE guarded(id BLOB PRIMARY KEY NOT NULL, sealed BLOB NOT NULL)");
         save.sql("INSERT INTO plain VALUES('CurrentMoney', 500)");
     },
     500, ""},
};

TEST(SaveTampering, TheGameAndTheStoreToolNeverReadAValueTheGameDidNotGive) {
    for (const Tampering& t : kTamperings) {
        Save save;
        ASSERT_EQ(save.store("set guarded CurrentMoney 41").exitCode, 0) << t.what;
        t.make(save);
        const RunResult get = save.store("get guarded CurrentMoney");
        // An entry that is missing or refused shows as exit code 1, a readable one as 0 with the
        // value alone on its line.
        EXPECT_EQ(get.exitCode, t.storeGet.empty() ? 1 : 0) << t.what << "\n" << get.output;
        if (!t.storeGet.empty()) {
            EXPECT_EQ(get.output, t.storeGet) << t.what;
        }
        // Covers the messages of a failed read too: the planted amount may not show up even in an
        // error text.
        EXPECT_EQ(get.output.find("5000000"), std::string::npos) << t.what;
        EXPECT_EQ(save.moneyInTheGame(), t.money) << t.what;
        // The second run would expose a first run that had taken in the planted row or written a
        // different amount. For the plain-only save it shows that the moved 500 neither doubles
        // nor disappears.
        EXPECT_EQ(save.moneyInTheGame(), t.money) << t.what << ", the run after";
        // The last line: rows sealed under a replaced key are still reported above it.
        const RunResult after = save.store("get guarded CurrentMoney");
        // The newline in front lets a one-line output be cut like a longer one. "0\n" becomes
        // "\n0\n"; the search starts at index 1, before the final newline, finds the one at index
        // 0, and the cut from index 1 gives "0\n".
        const std::string last = "\n" + after.output;
        EXPECT_EQ(last.substr(last.rfind('\n', last.size() - 2) + 1), std::to_string(t.money) + "\n")
            << t.what;
    }
}

} // namespace
} // namespace steppe
