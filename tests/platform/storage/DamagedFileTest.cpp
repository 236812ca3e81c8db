#include "StoreTestSupport.h"

#include "platform/storage/Stores.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

namespace steppe::test {
namespace {

using ::testing::HasSubstr;
using ::testing::SizeIs;

void writeValidStore(const DataDir& dir) {
    Stores stores(dir.path());
    for (int i = 0; i < 200; ++i)
        stores.plain().setInt("Key" + std::to_string(i), i);
    stores.guarded().setInt("CurrentMoney", 9);
}

struct Damage {
    const char* name;
    std::function<void(const DataDir&)> make;
};

class DamagedStoreFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedStoreFile, IsKeptAsideAndAFreshStoreStarts) {
    DataDir dir;
    GetParam().make(dir);
    // An earlier casualty keeps its name.
    writeFile(dir / "steppe.db.corrupt-1", "earlier");
    const bool isFile = std::filesystem::is_regular_file(dir / "steppe.db");
    const std::string badBytes = isFile ? fileBytes(dir / "steppe.db") : "";

    {
        RecordingObserver observer;
        Stores stores(dir.path(), &observer);
        ASSERT_THAT(observer.errors, SizeIs(1));
        EXPECT_THAT(observer.errors[0], HasSubstr((dir / "steppe.db").string()));
        EXPECT_THAT(observer.errors[0], HasSubstr("kept aside as " + (dir / "steppe.db.corrupt-2").string()));
        EXPECT_THAT(observer.errors[0], HasSubstr("starting a fresh store"));
        EXPECT_FALSE(stores.plain().exists("Key1"));
        EXPECT_FALSE(stores.guarded().exists("CurrentMoney"));
        stores.guarded().setInt("CurrentMoney", 3);
        EXPECT_TRUE(stores.commitFrame());
    }
    EXPECT_EQ(fileBytes(dir / "steppe.db.corrupt-1"), "earlier");
    if (isFile)
        EXPECT_EQ(fileBytes(dir / "steppe.db.corrupt-2"), badBytes);
    else
        EXPECT_TRUE(std::filesystem::is_directory(dir / "steppe.db.corrupt-2"));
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
                                 for (int i = 0; i < 100; ++i)
                                     text += "this is not a saved game\n";
                                 writeFile(dir / "steppe.db", text);
                             }},
                      Damage{"GarbledHeader",
                             [](const DataDir& dir) {
                                 writeValidStore(dir);
                                 std::string bytes = fileBytes(dir / "steppe.db");
                                 for (int i = 0; i < 100; ++i)
                                     bytes[i] = static_cast<char>(0xA5);
                                 writeFile(dir / "steppe.db", bytes);
                             }},
                      Damage{"GarbledPages",
                             [](const DataDir& dir) {
                                 writeValidStore(dir);
                                 std::string bytes = fileBytes(dir / "steppe.db");
                                 ASSERT_GT(bytes.size(), 8192u);
                                 for (std::size_t i = 4096; i < bytes.size(); ++i)
                                     bytes[i] = static_cast<char>(i * 37);
                                 writeFile(dir / "steppe.db", bytes);
                             }},
                      Damage{"SomeOtherDatabase",
                             [](const DataDir& dir) {
                                 sqlite3* db = nullptr;
                                 sqlite3_open((dir / "steppe.db").c_str(), &db);
                                 sqlite3_exec(db, "CREATE TABLE plain(x); INSERT INTO plain VALUES(1);",
                                              nullptr, nullptr, nullptr);
                                 sqlite3_close(db);
                             }},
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
    writeFile(dir / "install.key", "short");
    {
        RecordingObserver observer;
        Stores stores(dir.path(), &observer);
        ASSERT_THAT(observer.errors, SizeIs(1));
        EXPECT_THAT(observer.errors[0], HasSubstr("kept aside as " + (dir / "install.key.bad-1").string()));
        EXPECT_EQ(stores.plain().getInt("CurrentHeal"), 2);
        stores.guarded().setInt("CurrentMoney", 8);
    }
    EXPECT_EQ(fileBytes(dir / "install.key.bad-1"), "short");
    RecordingObserver observer;
    Stores stores(dir.path(), &observer);
    EXPECT_TRUE(observer.errors.empty());
    EXPECT_EQ(stores.guarded().getInt("CurrentMoney"), 8);
}

} // namespace
} // namespace steppe::test
