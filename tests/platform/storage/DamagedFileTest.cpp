/*
 * Puts something unusable where a store keeps one of its files, opens the store on it, and checks
 * that the bad item is moved to a numbered name while a working store takes its place. The tests
 * share one shape: a block opens the damaged folder, checks the reported errors and writes a
 * value, then a later open must report nothing and read that value back. Those blocks matter,
 * because leaving them destroys the store before its files are read, rewritten or opened again.
 * The observer is declared before the store that gets its address, so it outlives it.
 */
#include "StoreTestSupport.h"

#include "platform/storage/Stores.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <sys/stat.h>

namespace steppe::test {
namespace {

using ::testing::HasSubstr;
using ::testing::SizeIs;

// Nothing is committed by hand here: the values reach the disk when the store is destroyed at the
// closing brace, so callers may alter the file as soon as this returns. The 200 keys also make the
// file long enough for the case that garbles everything past byte 4096.
void writeValidStore(const DataDir& dir) {
    Stores stores(dir.path());
    for (int i = 0; i < 200; ++i)
        stores.plain().setInt("Key" + std::to_string(i), i);
    stores.guarded().setInt("CurrentMoney", 9);
}

// Works on the file through SQLite directly, so no store may have it open. The ASSERT leaves only
// this helper, not the test that called it.
void runSql(const DataDir& dir, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "steppe.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A valid store with one byte of its header set.
void patchHeader(const DataDir& dir, std::size_t at, char value) {
    writeValidStore(dir);
    std::string bytes = fileBytes(dir / "steppe.db");
    // The offsets passed in, 18 and 59, lie within SQLite's 100-byte header, so this check also
    // keeps the write below in range.
    ASSERT_GT(bytes.size(), 100u);
    bytes[at] = value;
    writeFile(dir / "steppe.db", bytes);
}

struct Damage {
    const char* name;
    // Gets a new, empty folder and must leave the damaged item at steppe.db. The store must be
    // closed by the time it returns.
    std::function<void(const DataDir&)> make;
};

class DamagedStoreFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedStoreFile, IsKeptAsideAndAFreshStoreStarts) {
    DataDir dir;
    GetParam().make(dir);
    // An earlier casualty keeps its name.
    writeFile(dir / "steppe.db.corrupt-1", "earlier");
    // The Directory case has no bytes to compare, so it is told apart here and checked by its type
    // at the end.
    const bool isFile = std::filesystem::is_regular_file(dir / "steppe.db");
    const std::string badBytes = isFile ? fileBytes(dir / "steppe.db") : "";

    {
        RecordingObserver observer;
        Stores stores(dir.path(), &observer);
        ASSERT_THAT(observer.errors, SizeIs(1));
        EXPECT_THAT(observer.errors[0], HasSubstr((dir / "steppe.db").string()));
        // The number is the first free one: corrupt-1 is taken by the file written above, so this
        // one becomes corrupt-2.
        EXPECT_THAT(observer.errors[0], HasSubstr("kept aside as " + (dir / "steppe.db.corrupt-2").string()));
        EXPECT_THAT(observer.errors[0], HasSubstr("starting a fresh store"));
        // Both keys are ones writeValidStore saves, so finding either would mean that data from
        // the rejected file was carried over.
        EXPECT_FALSE(stores.plain().exists("Key1"));
        EXPECT_FALSE(stores.guarded().exists("CurrentMoney"));
        stores.guarded().setInt("CurrentMoney", 3);
        // Some of the damaged files open and read well and fail only on commit, so a successful
        // commit is what shows that the store really moved to a new file.
        EXPECT_TRUE(stores.commitFrame());
    }
    EXPECT_EQ(fileBytes(dir / "steppe.db.corrupt-1"), "earlier");
    if (isFile)
        EXPECT_EQ(fileBytes(dir / "steppe.db.corrupt-2"), badBytes);
    else
        EXPECT_TRUE(std::filesystem::is_directory(dir / "steppe.db.corrupt-2"));
    // The second open shows that the replacement is itself accepted and not set aside in turn, and
    // that the 3 reached the disk.
    RecordingObserver observer;
    Stores stores(dir.path(), &observer);
    EXPECT_TRUE(observer.errors.empty());
    EXPECT_EQ(stores.guarded().getInt("CurrentMoney"), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStoreFile,
    ::testing::Values(Damage{"NotADatabase",
                             [](const DataDir& dir) {
                                 std::string text;
                                 // 100 lines of 25 characters give 2500 bytes, well over a
                                 // header's length, so the file is refused for its content and not
                                 // for being too short.
                                 for (int i = 0; i < 100; ++i)
                                     text += "this is not a saved game\n";
                                 writeFile(dir / "steppe.db", text);
                             }},
                      Damage{"GarbledHeader",
                             [](const DataDir& dir) {
                                 writeValidStore(dir);
                                 std::string bytes = fileBytes(dir / "steppe.db");
                                 // Only the header is overwritten; the pages after it keep their
                                 // valid content.
                                 for (int i = 0; i < 100; ++i)
                                     bytes[i] = static_cast<char>(0xA5);
                                 writeFile(dir / "steppe.db", bytes);
                             }},
                      Damage{"GarbledPages",
                             [](const DataDir& dir) {
                                 writeValidStore(dir);
                                 std::string bytes = fileBytes(dir / "steppe.db");
                                 ASSERT_GT(bytes.size(), 8192u);
                                 // The first 4096 bytes stay intact, header included, so a check
                                 // of the header alone would pass this file. Multiplying by 37 and
                                 // keeping the low byte gives 0, 37, 74 and so on from byte 4096,
                                 // running through all 256 values before it repeats.
                                 for (std::size_t i = 4096; i < bytes.size(); ++i)
                                     bytes[i] = static_cast<char>(i * 37);
                                 writeFile(dir / "steppe.db", bytes);
                             }},
                      Damage{"SomeOtherDatabase",
                             [](const DataDir& dir) {
                                 // A healthy database as far as SQLite can tell; only its tables
                                 // show that it is not a store.
                                 sqlite3* db = nullptr;
                                 sqlite3_open((dir / "steppe.db").c_str(), &db);
                                 sqlite3_exec(db, "CREATE TABLE plain(x); INSERT INTO plain VALUES(1);",
                                              nullptr, nullptr, nullptr);
                                 sqlite3_close(db);
                             }},
                      // A schema beside ours: triggers that swallow every write of money, and the like.
                      Damage{"Triggers",
                             [](const DataDir& dir) {
                                 // The store is written first because the trigger needs the
                                 // guarded table to exist. raise(IGNORE) drops the row's update
                                 // without an error, so a write would seem to succeed while the
                                 // old value stayed.
                                 writeValidStore(dir);
                                 runSql(dir, "CREATE TRIGGER keep BEFORE UPDATE ON guarded "
                                             "BEGIN SELECT raise(IGNORE); END;");
                             }},
                      Damage{"View",
                             [](const DataDir& dir) {
                                 // The saved data is undamaged here and in the next two cases; one
                                 // extra entry in the schema is enough to have the file set aside.
                                 writeValidStore(dir);
                                 runSql(dir, "CREATE VIEW everything AS SELECT * FROM plain");
                             }},
                      Damage{"AnotherIndex",
                             [](const DataDir& dir) {
                                 writeValidStore(dir);
                                 runSql(dir, "CREATE INDEX byValue ON plain(value)");
                             }},
                      Damage{"AnotherTable",
                             [](const DataDir& dir) {
                                 writeValidStore(dir);
                                 runSql(dir, "CREATE TABLE notes(text)");
                             }},
                      // Files SQLite opens and reads, and then refuses every commit.
                      Damage{"UnknownTextEncoding", [](const DataDir& dir) { patchHeader(dir, 59, 8); }},
                      Damage{"ReadOnlyFormat", [](const DataDir& dir) { patchHeader(dir, 18, 3); }},
                      Damage{"Empty", [](const DataDir& dir) { writeFile(dir / "steppe.db", ""); }},
                      Damage{
                          "Directory",
                          [](const DataDir& dir) { std::filesystem::create_directory(dir / "steppe.db"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedKeyFile, IsKeptAsideAndANewKeyMade) {
    DataDir dir;
    {
        Stores stores(dir.path());
        stores.plain().setInt("CurrentHeal", 2);
    }
    // Five bytes cannot be a whole key, so the length alone gives it away.
    writeFile(dir / "install.key", "short");
    {
        RecordingObserver observer;
        Stores stores(dir.path(), &observer);
        // The key's line, then the guarded store's: its ledger was sealed under the lost key.
        ASSERT_THAT(observer.errors, SizeIs(2));
        EXPECT_THAT(observer.errors[0], HasSubstr("kept aside as " + (dir / "install.key.bad-1").string()));
        EXPECT_THAT(observer.errors[1], HasSubstr("the install key is new beside a ledger"));
        // Plain values do not depend on the key, so this one survives the key's loss.
        EXPECT_EQ(stores.plain().getInt("CurrentHeal"), 2);
        // Saved by the store's destructor, with no commitFrame, and read back below under the new
        // key.
        stores.guarded().setInt("CurrentMoney", 8);
    }
    EXPECT_EQ(fileBytes(dir / "install.key.bad-1"), "short");
    RecordingObserver observer;
    Stores stores(dir.path(), &observer);
    EXPECT_TRUE(observer.errors.empty());
    EXPECT_EQ(stores.guarded().getInt("CurrentMoney"), 8);
}

// A link planted in the data folder, or a pipe, where the stores keep a file of their own.
struct Planted {
    const char* name;
    const char* file;  // in the data folder
    const char* aside; // what it is kept aside as
    bool pipe = false;
};

class PlantedInTheDataFolder : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedInTheDataFolder, LeavesItsTargetUntouchedAndIsKeptAside) {
    const Planted& p = GetParam();
    DataDir dir, elsewhere;
    // The target is worth keeping as it is: a store of its own, or a key-sized secret.
    const std::filesystem::path target = elsewhere / "target";
    if (std::string(p.file) == "steppe.db") {
        // The temporary store is destroyed at the end of this statement, so the value is saved and
        // the file closed before the rename.
        Stores(elsewhere.path()).plain().setInt("Other", 1);
        std::filesystem::rename(elsewhere / "steppe.db", target);
    } else {
        // 32 bytes is the length of a whole key, so a store that followed the link could take this
        // for its own key.
        writeFile(target, std::string(32, 'k'));
    }
    // A known mode, so that a permission change made through the link would show in the check
    // further down.
    std::filesystem::permissions(target, std::filesystem::perms(0644));
    const std::string before = fileBytes(target);
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a store
    // that simply opened it would hang. The target is not linked in this case and its checks hold
    // by themselves.
    if (p.pipe)
        ASSERT_EQ(mkfifo((dir / p.file).c_str(), 0600), 0);
    else
        std::filesystem::create_symlink(target, dir / p.file);
    {
        RecordingObserver observer;
        Stores stores(dir.path(), &observer);
        // One error even when the key is replaced, unlike the damaged key test, since this folder
        // has no earlier ledger sealed under another key.
        ASSERT_THAT(observer.errors, SizeIs(1));
        EXPECT_THAT(observer.errors[0], HasSubstr("kept aside as " + (dir / p.aside).string()));
        EXPECT_FALSE(stores.plain().exists("Other"));
        stores.guarded().setInt("CurrentMoney", 3);
        EXPECT_TRUE(stores.commitFrame());
    }
    EXPECT_EQ(fileBytes(target), before);
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0644));
    // symlink_status looks at the link itself where status would follow it, so this proves that
    // the link was moved and not a copy of its target.
    const auto kept = std::filesystem::symlink_status(dir / p.aside);
    EXPECT_TRUE(p.pipe ? std::filesystem::is_fifo(kept) : std::filesystem::is_symlink(kept));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir / "install.key")));
    RecordingObserver observer;
    Stores stores(dir.path(), &observer);
    EXPECT_TRUE(observer.errors.empty());
    EXPECT_EQ(stores.guarded().getInt("CurrentMoney"), 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedInTheDataFolder,
                         ::testing::Values(Planted{"KeyLink", "install.key", "install.key.bad-1"},
                                           Planted{"NewKeyLink", "install.key.new", "install.key.new.bad-1"},
                                           Planted{"StoreLink", "steppe.db", "steppe.db.corrupt-1"},
                                           Planted{"LogLink", "steppe.db-wal", "steppe.db-wal.corrupt-1"},
                                           Planted{"KeyPipe", "install.key", "install.key.bad-1", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace steppe::test
