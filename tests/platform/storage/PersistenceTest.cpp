/*
 * Exercises the plain and guarded stores through the folder they share: a test writes through one
 * Stores object, lets it go out of scope, then opens another on the same DataDir and checks what
 * it reads. Between the two opens some tests go around the stores, altering the SQLite file
 * directly or removing install.key, and expect the next open to report one error and to read the
 * affected guarded entries as absent. A RecordingObserver collects errors and events; it is passed
 * by pointer, so it is declared before the Stores that uses it and outlives it.
 */
#include "StoreTestSupport.h"

#include "platform/storage/Stores.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace steppe::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

TEST(Persistence, CommittedEntriesComeBackOnReopen) {
    DataDir dir;
    {
        RecordingObserver observer;
        Stores stores(dir.path(), &observer);
        stores.plain().setInt("CurrentHeal", 3);
        // 0.25 is exact in binary, so the reopened value can be compared with plain equality. The
        // same holds wherever these tests read Volume back.
        stores.plain().setFloat("Volume", 0.25f);
        stores.plain().setString("Note", "kılıç");
        stores.plain().setInt("Gone", 1);
        stores.guarded().setInt("CurrentMoney", -20);
        stores.guarded().setInt("Gone", 4);
        ASSERT_TRUE(stores.commitFrame());
        // Both keys are deleted only after a commit has put them in the file, so the deletions
        // have to remove saved rows and not merely cancel pending writes.
        stores.plain().deleteKey("Gone");
        stores.guarded().deleteKey("Gone");
        ASSERT_TRUE(stores.plain().save());
        EXPECT_EQ(observer.events.back(), "plain save");
        EXPECT_THAT(observer.errors, IsEmpty());
    }
    RecordingObserver observer;
    Stores stores(dir.path(), &observer);
    EXPECT_EQ(stores.plain().value("CurrentHeal"), StoreValue(3));
    EXPECT_EQ(stores.plain().value("Volume"), StoreValue(0.25f));
    EXPECT_EQ(stores.plain().value("Note"), StoreValue(std::string("kılıç")));
    EXPECT_FALSE(stores.plain().exists("Gone"));
    EXPECT_EQ(stores.guarded().getInt("CurrentMoney"), -20);
    EXPECT_FALSE(stores.guarded().exists("Gone"));
    EXPECT_THAT(observer.errors, IsEmpty());
    // Loading saved entries must stay silent: an observer that saw them as sets could not tell
    // them from changes made in this run.
    EXPECT_THAT(observer.events, IsEmpty());
}

TEST(Persistence, WithoutADataFolderTheStoresWorkInMemoryAndAreGoneWithThem) {
    {
        RecordingObserver observer;
        // An empty path selects the in-memory mode. Commits and saves still succeed there and
        // raise their events, so a caller needs no separate branch for it.
        Stores stores({}, &observer);
        stores.plain().setInt("CurrentHeal", 3);
        stores.guarded().setInt("CurrentMoney", 20);
        ASSERT_TRUE(stores.commitFrame());
        ASSERT_TRUE(stores.plain().save());
        EXPECT_EQ(observer.events.back(), "plain save");
        EXPECT_EQ(stores.plain().getInt("CurrentHeal"), 3);
        EXPECT_EQ(stores.guarded().getInt("CurrentMoney"), 20);
        EXPECT_THAT(observer.errors, IsEmpty());
    }
    Stores again({});
    EXPECT_FALSE(again.plain().exists("CurrentHeal"));
    EXPECT_FALSE(again.guarded().exists("CurrentMoney"));
}

TEST(Persistence, ANonFiniteFloatIsRefusedAndTheCommitGoesOn) {
    DataDir dir;
    {
        RecordingObserver observer;
        Stores stores(dir.path(), &observer);
        stores.plain().setFloat("Volume", 0.25f);
        ASSERT_TRUE(stores.commitFrame());
        // Drops the events of the first commit, so the counts below cover the loop alone.
        observer.clear();
        for (const float bad :
             {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
              -std::numeric_limits<float>::infinity()}) {
            stores.plain().setFloat("Volume", bad);
            stores.plain().setInt("CurrentHeal", 2);
            EXPECT_TRUE(stores.commitFrame());
        }
        // One error for each of NaN, infinity and minus infinity. Each refused write leaves the
        // last good value, 0.25, standing.
        EXPECT_THAT(observer.errors, SizeIs(3));
        EXPECT_THAT(observer.errors[0], HasSubstr("'Volume'"));
        EXPECT_EQ(stores.plain().getFloat("Volume"), 0.25f);
        // The loop sets the same 2 three times and expects three events: setting a key to the
        // value it already has is still reported.
        EXPECT_EQ(std::count(observer.events.begin(), observer.events.end(), "plain set CurrentHeal 2"), 3);
    }
    Stores stores(dir.path());
    EXPECT_EQ(stores.plain().getFloat("Volume"), 0.25f);
    EXPECT_EQ(stores.plain().getInt("CurrentHeal"), 2);
}

TEST(Persistence, GuardedNamesAndValuesNeverReachTheFilesInClear) {
    DataDir dir;
    constexpr std::int32_t money = 0x3A227E91; // no zero bytes: distinctive in either byte order
    // Joins the bytes of whatever files the folder holds at the time of the call, so the database
    // and its log are both searched without being named. The order of the files is unspecified,
    // which does not matter to a substring search.
    const auto everyStoreFile = [&] {
        std::string bytes;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename() != "install.key") bytes += fileBytes(entry.path());
        return bytes;
    };
    const auto expectSealed = [&](const std::string& bytes) {
        EXPECT_THAT(bytes, HasSubstr("PlainMarker")); // the search itself works
        EXPECT_EQ(bytes.find("KanEfektiKapali"), std::string::npos);
        EXPECT_EQ(bytes.find(std::to_string(money)), std::string::npos);
        // Shifting by 8 * i takes the bytes from the low end: 0x91, 0x7E, 0x22, 0x3A. The first
        // pass stores them in that order, the second mirrors the index through 3 - i and gives
        // 0x3A, 0x22, 0x7E, 0x91.
        for (bool littleEndian : {true, false}) {
            std::string raw(4, '\0');
            for (int i = 0; i < 4; ++i)
                raw[littleEndian ? i : 3 - i] =
                    static_cast<char>((static_cast<std::uint32_t>(money) >> (8 * i)));
            EXPECT_EQ(bytes.find(raw), std::string::npos);
        }
    };
    {
        Stores stores(dir.path());
        stores.plain().setInt("PlainMarker", 1);
        stores.guarded().setInt("KanEfektiKapali", money);
        ASSERT_TRUE(stores.commitFrame());
        expectSealed(everyStoreFile()); // while open: the write-ahead log holds the commit
    }
    expectSealed(everyStoreFile()); // after close: checkpointed into the database
    // Shows that the value really was saved; without this, the searches above would also pass if
    // the guarded entry had never been written.
    EXPECT_EQ(Stores(dir.path()).guarded().getInt("KanEfektiKapali"), money);
}

// Alterations of the guarded row that belongs to "Altered" (rowids follow key order within a commit).
struct Alteration {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* name;
    // Gets the sealed bytes of the row to alter and those of the row beside it, and returns the
    // bytes to store in the first one's place.
    std::function<std::string(const std::string& mine, const std::string& other)> sealed;
};

class AlteredSeal : public ::testing::TestWithParam<Alteration> {};

// Returns the sealed bytes of one guarded row, or an empty string if there is no such row. The
// bytes are copied out before the statement is finalized, because SQLite's pointer to them ends
// with it.
std::string blob(sqlite3* db, int rowid) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT sealed FROM guarded WHERE rowid = ?1", -1, &statement, nullptr);
    sqlite3_bind_int(statement, 1, rowid);
    std::string bytes;
    if (sqlite3_step(statement) == SQLITE_ROW)
        bytes.assign(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    sqlite3_finalize(statement);
    return bytes;
}

TEST_P(AlteredSeal, ReadsAsAbsentWithOneError) {
    DataDir dir;
    {
        Stores stores(dir.path());
        // "Altered" sorts before "Intact", so they become rows 1 and 2. The SQL below relies on
        // that; renaming either key can swap them.
        stores.guarded().setInt("Altered", 41);
        stores.guarded().setInt("Intact", 7);
        ASSERT_TRUE(stores.commitFrame());
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "steppe.db").c_str(), &db), SQLITE_OK);
        const std::string altered = GetParam().sealed(blob(db, 1), blob(db, 2));
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "UPDATE guarded SET sealed = ?1 WHERE rowid = 1", -1, &statement, nullptr);
        // data() is not null even for an empty string, so the Empty case stores a blob of length
        // zero and not an SQL NULL.
        sqlite3_bind_blob(statement, 1, altered.data(), static_cast<int>(altered.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    RecordingObserver observer;
    Stores stores(dir.path(), &observer);
    ASSERT_THAT(observer.errors, SizeIs(1));
    EXPECT_THAT(observer.errors[0], HasSubstr("Altered (altered)"));
    EXPECT_FALSE(stores.guarded().exists("Altered"));
    // An absent key reads as 0, so only the exists() check above tells it from a stored 0.
    EXPECT_EQ(stores.guarded().getInt("Altered"), 0);
    EXPECT_EQ(stores.guarded().getInt("Intact"), 7);
    // The damaged row is not in the way of the game writing the key again.
    stores.guarded().setInt("Altered", 42);
    ASSERT_TRUE(stores.commitFrame());
    // Read through a second Stores while the first is still open, so the value has to come from
    // the committed file and not from memory.
    EXPECT_EQ(Stores(dir.path()).guarded().getInt("Altered"), 42);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlteredSeal,
    ::testing::Values(Alteration{"FlippedBit",
                                 [](const std::string& mine, const std::string&) {
                                     std::string bytes = mine;
                                     // The length stays the same and one bit differs, so only a
                                     // check of the contents can notice it.
                                     bytes[bytes.size() - 1] ^= 0x01;
                                     return bytes;
                                 }},
                      Alteration{"Truncated", [](const std::string& mine,
                                                 const std::string&) { return mine.substr(0, 20); }},
                      Alteration{"Empty",
                                 [](const std::string&, const std::string&) { return std::string(); }},
                      // A valid blob of another entry: opens, but names another key.
                      Alteration{"CopiedFromAnotherEntry",
                                 [](const std::string&, const std::string& other) { return other; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Persistence, LostInstallKeyLeavesGuardedEntriesAbsentAndTheRestIntact) {
    DataDir dir;
    {
        Stores stores(dir.path());
        // Nothing here calls commitFrame(): closing the Stores writes what is pending, as the
        // value of CurrentHeal below confirms.
        stores.guarded().setInt("CurrentMoney", 5);
        stores.guarded().setInt("CurrentArrow", 100);
        stores.plain().setInt("CurrentHeal", 2);
    }
    std::filesystem::remove(dir / "install.key");
    RecordingObserver observer;
    Stores stores(dir.path(), &observer);
    // Two guarded entries are lost but one error is expected: the cause is reported once, not once
    // for each entry.
    ASSERT_THAT(observer.errors, SizeIs(1));
    EXPECT_THAT(observer.errors[0], HasSubstr("the install key is new"));
    EXPECT_FALSE(stores.guarded().exists("CurrentMoney"));
    EXPECT_EQ(stores.plain().getInt("CurrentHeal"), 2);
    // Opening made a new key file, which only its owner may read and write. The mask drops the
    // set-id and sticky bits from the comparison.
    EXPECT_EQ(std::filesystem::status(dir / "install.key").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A commit every frame for a long session: the write-ahead log is folded back as it goes, so a small disk
// holds the folder.
TEST(Persistence, ALongSessionKeepsTheLogSmall) {
    DataDir dir;
    Stores stores(dir.path());
    for (std::int32_t frame = 1; frame <= 1500; ++frame) {
        stores.guarded().setInt("CurrentMoney", frame);
        stores.plain().setInt("CurrentHeal", frame);
        ASSERT_TRUE(stores.commitFrame());
    }
    // Measured while the store is open, since SQLite normally removes the log when the last
    // connection closes. The limit of 262144 bytes is about 174 for each of the 1500 commits, less
    // than SQLite's smallest page of 512, so a log that only grew would exceed it.
    EXPECT_LE(std::filesystem::file_size(dir / "steppe.db-wal"), 256u * 1024);
}

} // namespace
} // namespace steppe::test
