#include "StoreTestSupport.h"

#include "platform/storage/StoreCommand.h"
#include "platform/storage/Stores.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlite3.h>

#include <functional>
#include <sstream>

namespace steppe::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

// The file as a save editor sees it.
class RawFile {
public:
    explicit RawFile(const DataDir& dir) { sqlite3_open((dir / "steppe.db").c_str(), &db_); }
    ~RawFile() { sqlite3_close(db_); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    void run(const std::string& sql) {
        char* message = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << message;
    }
    // The one blob of a query, or empty.
    std::string blob(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
        std::string bytes;
        if (sqlite3_step(statement) == SQLITE_ROW)
            bytes.assign(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                         static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        sqlite3_finalize(statement);
        return bytes;
    }
    void setBlob(const std::string& sql, const std::string& bytes) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
        sqlite3_bind_blob(statement, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db_);
        sqlite3_finalize(statement);
    }

private:
    sqlite3* db_ = nullptr;
};

// Rows are inserted in key order within a commit: CurrentMoney is row 1, Level2 row 2.
constexpr const char* moneyRow = "SELECT sealed FROM guarded WHERE rowid = 1";

// What the files held at each step of a short, honest history.
struct History {
    std::string moneyBlobBefore; // CurrentMoney's row when it still held 900
    std::string ledgerBefore;    // the ledger of that first commit, before Level2 was held
    std::string storeBefore;     // the whole store file then
};

History play(const DataDir& dir) {
    History history;
    {
        Stores stores(dir.path());
        stores.guarded().setInt("CurrentMoney", 900);
        stores.plain().setInt("CurrentHeal", 2);
        EXPECT_TRUE(stores.commitFrame());
    }
    {
        RawFile file(dir);
        history.moneyBlobBefore = file.blob(moneyRow);
        history.ledgerBefore = file.blob("SELECT sealed FROM ledger");
    }
    history.storeBefore = fileBytes(dir / "steppe.db");
    Stores stores(dir.path());
    stores.guarded().setInt("CurrentMoney", 41);
    stores.guarded().setInt("Level2", 1);
    EXPECT_TRUE(stores.commitFrame());
    return history;
}

std::string storeGet(const DataDir& dir, const std::string& key, int& code) {
    std::ostringstream out, err;
    const std::vector<std::string> args{"get", "guarded", key};
    code = runStoreCommand(dir.path(), args, out, err);
    return out.str();
}

struct Tampering {
    const char* name;
    std::function<void(const DataDir&, const History&)> make;
    bool level2Stays; // an untouched entry still reads as saved
    // Errors at each later open: a damaged entry is reported until the game writes its key again; a store
    // that could not be trusted is repaired at once, but rows under another key stay, as they always have.
    int laterErrors;
};

class SaveTampering : public ::testing::TestWithParam<Tampering> {};

// Wherever the save was altered, money reads 0: never the planted 5000000, nor 900 or 41 from a blob that no
// longer stands; and the planted plain value stays where it was planted.
TEST_P(SaveTampering, NeverReadsAValueTheGameDidNotGive) {
    const Tampering& t = GetParam();
    DataDir dir;
    const History history = play(dir);
    t.make(dir, history);
    RawFile(dir).run("INSERT INTO plain VALUES('CurrentMoney', 5000000)");
    int code = 0;
    for (int open = 0; open < 2; ++open) {
        {
            RecordingObserver observer;
            Stores stores(dir.path(), &observer);
            EXPECT_THAT(observer.errors, SizeIs(open == 0 ? 1 : t.laterErrors)) << "open " << open;
            EXPECT_FALSE(stores.guarded().exists("CurrentMoney")) << "open " << open;
            EXPECT_EQ(stores.guarded().getInt("CurrentMoney"), 0) << "open " << open;
            EXPECT_EQ(stores.guarded().getInt("Level2"), t.level2Stays ? 1 : 0) << "open " << open;
            EXPECT_EQ(stores.plain().getInt("CurrentMoney"), 5000000);
            EXPECT_EQ(stores.plain().getInt("CurrentHeal"), 2);
            EXPECT_THAT(observer.events, IsEmpty()) << "nothing moved";
        }
        EXPECT_EQ(storeGet(dir, "CurrentMoney", code), "") << "open " << open;
        EXPECT_EQ(code, 1);
    }
    // The game writes the money again and from then on it holds.
    {
        Stores stores(dir.path());
        stores.guarded().setInt("CurrentMoney", 3);
    }
    EXPECT_EQ(Stores(dir.path()).guarded().getInt("CurrentMoney"), 3);
    EXPECT_EQ(storeGet(dir, "CurrentMoney", code), "3\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveTampering,
    ::testing::Values(
        Tampering{"GuardedRowsDeleted",
                  [](const DataDir& dir, const History&) { RawFile(dir).run("DELETE FROM guarded"); }, false,
                  1},
        Tampering{"OneByteFlipped",
                  [](const DataDir& dir, const History&) {
                      RawFile file(dir);
                      std::string bytes = file.blob(moneyRow);
                      bytes[bytes.size() / 2] ^= 0x01;
                      file.setBlob("UPDATE guarded SET sealed = ?1 WHERE rowid = 1", bytes);
                  },
                  true, 1},
        Tampering{"EarlierBlobCopiedBack",
                  [](const DataDir& dir, const History& history) {
                      RawFile(dir).setBlob("UPDATE guarded SET sealed = ?1 WHERE rowid = 1",
                                           history.moneyBlobBefore);
                  },
                  true, 1},
        Tampering{"LedgerDeleted",
                  [](const DataDir& dir, const History&) { RawFile(dir).run("DELETE FROM ledger"); }, false,
                  0},
        Tampering{"LedgerAndMoneyRowDeleted",
                  [](const DataDir& dir, const History&) {
                      RawFile(dir).run("DELETE FROM ledger; DELETE FROM guarded WHERE rowid = 1");
                  },
                  false, 0},
        Tampering{"LedgerTableDropped",
                  [](const DataDir& dir, const History&) { RawFile(dir).run("DROP TABLE ledger"); }, false,
                  0},
        Tampering{"LedgerAltered",
                  [](const DataDir& dir, const History&) {
                      RawFile file(dir);
                      std::string bytes = file.blob("SELECT sealed FROM ledger");
                      bytes.back() ^= 0x01;
                      file.setBlob("UPDATE ledger SET sealed = ?1", bytes);
                  },
                  false, 0},
        // The ledger from before Level2 was held, with the money row of that time: a rollback of two rows
        // that leaves a third one newer than the ledger.
        Tampering{"EarlierLedgerAndBlobCopiedBack",
                  [](const DataDir& dir, const History& history) {
                      RawFile file(dir);
                      file.setBlob("UPDATE ledger SET sealed = ?1", history.ledgerBefore);
                      file.setBlob("UPDATE guarded SET sealed = ?1 WHERE rowid = 1", history.moneyBlobBefore);
                  },
                  false, 0},
        // A whole earlier state of the guarded store, rows and ledger agreeing, beside today's plain table:
        // only the install key's count of commits tells it from the real one.
        Tampering{"EarlierLedgerAndEveryRowCopiedBack",
                  [](const DataDir& dir, const History& history) {
                      RawFile file(dir);
                      file.setBlob("UPDATE ledger SET sealed = ?1", history.ledgerBefore);
                      file.setBlob("UPDATE guarded SET sealed = ?1 WHERE rowid = 1", history.moneyBlobBefore);
                      file.run("DELETE FROM guarded WHERE rowid = 2");
                  },
                  false, 0},
        Tampering{"WholeStoreFileCopiedBack",
                  [](const DataDir& dir, const History& history) {
                      for (const char* name : {"steppe.db-wal", "steppe.db-shm"})
                          std::filesystem::remove(dir / name);
                      writeFile(dir / "steppe.db", history.storeBefore);
                  },
                  false, 0},
        // Nothing guarded left at all: beside the install key this is no first start.
        Tampering{"EveryGuardedRowAndTheLedgerDeleted",
                  [](const DataDir& dir, const History&) {
                      RawFile(dir).run("DELETE FROM guarded; DELETE FROM ledger");
                  },
                  false, 0},
        Tampering{"KeyFileReplaced",
                  [](const DataDir& dir, const History&) {
                      std::string key(32, '\0');
                      randombytes_buf(key.data(), key.size());
                      writeFile(dir / "install.key", key);
                  },
                  false, 1},
        Tampering{"KeyFileDeleted",
                  [](const DataDir& dir, const History&) { std::filesystem::remove(dir / "install.key"); },
                  false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveTampering, TheFileAsFoundIsKeptForSupport) {
    DataDir dir;
    play(dir);
    RawFile(dir).run("DELETE FROM ledger");
    RecordingObserver observer;
    Stores stores(dir.path(), &observer);
    ASSERT_THAT(observer.errors, SizeIs(1));
    EXPECT_THAT(observer.errors[0], HasSubstr("its ledger is missing"));
    EXPECT_THAT(observer.errors[0], HasSubstr("kept as " + (dir / "steppe.db.tampered-1").string()));
    sqlite3* copy = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "steppe.db.tampered-1").c_str(), &copy), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(copy, "SELECT count(*) FROM guarded", -1, &count, nullptr);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 2);
    sqlite3_finalize(count);
    sqlite3_close(copy);
}

// The store file gone, its install key kept, and money planted through the support tool into the fresh one.
TEST(SaveTampering, AStoreDeletedBesideItsKeyTakesNoPlantedMoney) {
    DataDir dir;
    play(dir);
    for (const char* name : {"steppe.db", "steppe.db-wal", "steppe.db-shm"})
        std::filesystem::remove(dir / name);
    std::ostringstream out, err;
    const std::vector<std::string> plant{"set", "plain", "CurrentMoney", "999998"};
    ASSERT_EQ(runStoreCommand(dir.path(), plant, out, err), 0) << err.str();
    for (int open = 0; open < 2; ++open) {
        RecordingObserver observer;
        Stores stores(dir.path(), &observer);
        EXPECT_THAT(observer.errors, IsEmpty());
        EXPECT_FALSE(stores.guarded().exists("CurrentMoney")) << "open " << open;
        EXPECT_EQ(stores.guarded().getInt("CurrentMoney"), 0) << "open " << open;
        EXPECT_EQ(stores.plain().getInt("CurrentMoney"), 999998);
    }
}

// A store that lost its ledger still takes the game's own plain writes at a guarded read, as the action bar's
// unlock needs; only what it found in the file stays where it is.
TEST(LegitimatePaths, AStoreThatLostItsLedgerMovesWhatThisRunWrote) {
    DataDir dir;
    play(dir);
    RawFile(dir).run("DELETE FROM guarded; DELETE FROM ledger; INSERT INTO plain VALUES('Level7', 1)");
    {
        Stores stores(dir.path());
        stores.plain().setInt("Level3", 1);
        EXPECT_EQ(stores.guarded().getInt("Level3"), 1);
        EXPECT_EQ(stores.guarded().getInt("Level7"), 0);
        stores.plain().setInt("Level4", 1);
    }
    Stores stores(dir.path());
    EXPECT_EQ(stores.guarded().getInt("Level3"), 1);
    EXPECT_EQ(stores.guarded().getInt("Level4"), 0);
    EXPECT_EQ(stores.plain().getInt("Level4"), 1);
}

// The read rule still moves what the store has never held.
TEST(LegitimatePaths, AnOldPlainOnlySaveMovesOnce) {
    DataDir dir;
    {
        // A save written before the store had a ledger, or guarded entries at all.
        RawFile file(dir);
        file.run("CREATE TABLE plain(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
                 "CREATE TABLE guarded(id BLOB PRIMARY KEY NOT NULL, sealed BLOB NOT NULL);"
                 "INSERT INTO plain VALUES('CurrentMoney', 500), ('Level5', 1);");
    }
    {
        RecordingObserver observer;
        Stores stores(dir.path(), &observer);
        EXPECT_THAT(observer.errors, IsEmpty());
        EXPECT_TRUE(stores.guarded().exists("CurrentMoney"));
        EXPECT_EQ(stores.guarded().getInt("CurrentMoney"), 500);
        EXPECT_EQ(stores.guarded().getInt("Level5"), 1);
        EXPECT_FALSE(stores.plain().exists("CurrentMoney"));
    }
    {
        // Held now: a plain value planted under the name later is not taken.
        RawFile(dir).run("INSERT INTO plain VALUES('CurrentMoney', 5000000)");
    }
    RecordingObserver observer;
    Stores stores(dir.path(), &observer);
    EXPECT_THAT(observer.errors, IsEmpty());
    EXPECT_EQ(stores.guarded().getInt("CurrentMoney"), 500);
    EXPECT_EQ(stores.guarded().getInt("Level5"), 1);
    EXPECT_THAT(observer.events, IsEmpty());
}

TEST(LegitimatePaths, TheActionBarsPlainUnlockReachesTheLevelLockInTheNextRun) {
    DataDir dir;
    {
        Stores stores(dir.path());
        stores.guarded().setInt("CurrentMoney", 41);
        stores.guarded().setInt("Level2", 1);
        ASSERT_TRUE(stores.commitFrame());
        stores.plain().setInt("Level3", 1); // won through the experience bar
    }
    RecordingObserver observer;
    Stores stores(dir.path(), &observer);
    EXPECT_THAT(observer.errors, IsEmpty());
    EXPECT_TRUE(stores.guarded().exists("Level3"));
    EXPECT_EQ(stores.guarded().getInt("Level3"), 1);
    EXPECT_THAT(observer.events, testing::ElementsAre("guarded set Level3 1", "plain delete Level3"));
}

// Seals a row as the build before the ledger did: (value, name) under the install key's second sub-key.
void writeUnversionedRow(const DataDir& dir, const std::string& name, std::int32_t value) {
    const std::string master = fileBytes(dir / "install.key").substr(0, 32);
    ASSERT_EQ(master.size(), 32u);
    const auto* masterBytes = reinterpret_cast<const unsigned char*>(master.data());
    unsigned char nameKey[crypto_generichash_KEYBYTES], boxKey[crypto_secretbox_KEYBYTES];
    crypto_kdf_derive_from_key(nameKey, sizeof nameKey, 1, "SteppeGS", masterBytes);
    crypto_kdf_derive_from_key(boxKey, sizeof boxKey, 2, "SteppeGS", masterBytes);
    std::string id(16, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(id.data()), id.size(),
                       reinterpret_cast<const unsigned char*>(name.data()), name.size(), nameKey,
                       sizeof nameKey);
    std::string plain(4, '\0');
    for (int i = 0; i < 4; ++i)
        plain[i] = static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i));
    plain += name;
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), out, boxKey);
    sqlite3* db = nullptr;
    sqlite3_open((dir / "steppe.db").c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO guarded(id, sealed) VALUES(?1, ?2)", -1, &statement, nullptr);
    sqlite3_bind_blob(statement, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(statement, 2, sealed.data(), static_cast<int>(sealed.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// A save from before the ledger keeps what it holds: its rows are of a form no store with a ledger ever
// writes, so a ledger deleted by hand cannot pass for one.
TEST(LegitimatePaths, ASaveFromBeforeTheLedgerKeepsItsEntries) {
    DataDir dir;
    {
        Stores stores(dir.path());
        stores.plain().setInt("CurrentHeal", 2);
    }
    {
        RawFile file(dir);
        file.run("DROP TABLE ledger");
        file.run("INSERT INTO plain VALUES('Level3', 1)");
    }
    writeUnversionedRow(dir, "CurrentMoney", 41);
    writeUnversionedRow(dir, "Level2", 1);
    {
        RecordingObserver observer;
        Stores stores(dir.path(), &observer);
        EXPECT_THAT(observer.errors, IsEmpty());
        EXPECT_EQ(stores.guarded().getInt("CurrentMoney"), 41);
        EXPECT_EQ(stores.guarded().getInt("Level2"), 1);
        EXPECT_EQ(stores.guarded().getInt("Level3"), 1) << "never held: the read rule moves it";
    }
    // Now versioned, with a ledger: a deleted row takes no planted value.
    RawFile(dir).run("DELETE FROM guarded WHERE rowid IN (SELECT min(rowid) FROM guarded);"
                     "INSERT INTO plain VALUES('CurrentMoney', 5000000), ('Level2', 1)");
    RecordingObserver observer;
    Stores stores(dir.path(), &observer);
    EXPECT_THAT(observer.errors, SizeIs(1));
    EXPECT_EQ(stores.guarded().getInt("CurrentMoney"), 0);
    EXPECT_EQ(stores.guarded().getInt("Level3"), 1);
}

TEST(LegitimatePaths, AnUnversionedRowBesideVersionedOnesIsTampering) {
    DataDir dir;
    {
        Stores stores(dir.path());
        stores.guarded().setInt("Level2", 1);
    }
    RawFile(dir).run("DELETE FROM ledger; INSERT INTO plain VALUES('CurrentMoney', 5000000)");
    writeUnversionedRow(dir, "CurrentMoney", 900);
    RecordingObserver observer;
    Stores stores(dir.path(), &observer);
    ASSERT_THAT(observer.errors, SizeIs(1));
    EXPECT_THAT(observer.errors[0], HasSubstr("its ledger is missing"));
    EXPECT_EQ(stores.guarded().getInt("CurrentMoney"), 0);
    EXPECT_EQ(stores.guarded().getInt("Level2"), 0);
}

// A save of the build before the count of commits: its ledger in the first form (no count, no lost flag)
// and a key file of the bare 32 bytes. It opens whole, and its next commit moves it to the present form.
TEST(LegitimatePaths, ASaveFromBeforeTheCountOfCommitsOpensWhole) {
    DataDir dir;
    {
        Stores stores(dir.path());
        stores.guarded().setInt("CurrentMoney", 41);
        stores.guarded().setInt("Level2", 1);
        stores.plain().setInt("CurrentHeal", 3);
    }
    const std::string master = fileBytes(dir / "install.key").substr(0, 32);
    writeFile(dir / "install.key", master);
    std::string ledger(1, '\x01');
    for (const std::string name : {"CurrentMoney", "Level2"}) {
        ledger += std::string("\x01\0\0\0\0\0\0\0", 8) + '\x01';
        for (int i = 0; i < 4; ++i)
            ledger += static_cast<char>(name.size() >> (8 * i));
        ledger += name;
    }
    unsigned char ledgerKey[crypto_secretbox_KEYBYTES];
    crypto_kdf_derive_from_key(ledgerKey, sizeof ledgerKey, 4, "SteppeGS",
                               reinterpret_cast<const unsigned char*>(master.data()));
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + ledger.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(ledger.data()), ledger.size(), out,
                          ledgerKey);
    RawFile(dir).setBlob("UPDATE ledger SET sealed = ?1", sealed);
    for (int open = 0; open < 2; ++open) {
        RecordingObserver observer;
        Stores stores(dir.path(), &observer);
        EXPECT_THAT(observer.errors, IsEmpty()) << "open " << open;
        EXPECT_EQ(stores.guarded().getInt("CurrentMoney"), 41 + open) << "open " << open;
        EXPECT_EQ(stores.guarded().getInt("Level2"), 1) << "open " << open;
        EXPECT_EQ(stores.plain().getInt("CurrentHeal"), 3) << "open " << open;
        stores.guarded().setInt("CurrentMoney", 42);
    }
    EXPECT_EQ(std::filesystem::file_size(dir / "install.key"), 80u);
}

} // namespace
} // namespace steppe::test
