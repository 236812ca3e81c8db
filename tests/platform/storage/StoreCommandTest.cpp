/*
 * Runs the `steppe store` command through runStoreCommand, with string streams for its output, and
 * checks exit code, output and error text. Each call gets only the folder and its arguments, so
 * what one command wrote must be in the files for the next to find it. Code 0 means done, 1 an
 * absent key or a folder that cannot be opened, and 2 bad usage.
 */
#include "StoreTestSupport.h"

#include "platform/storage/StoreCommand.h"
#include "platform/storage/Stores.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace steppe::test {
namespace {

using ::testing::HasSubstr;

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

Outcome store(const DataDir& dir, std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = runStoreCommand(dir.path(), args, out, err);
    return {code, out.str(), err.str()};
}

// A key or text holding a tab or a line break would read as more fields or lines of the list: it is quoted.
TEST(StoreCommand, ListQuotesWhatCouldPassForMoreFieldsOrLines) {
    DataDir dir;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", "plain", "Fake\tint\t9\nguarded\tCurrentMoney", "1"},
          {"set", "plain", "Note", "two\nlines\x01"},
          {"set", "plain", "\"Quoted", "2"},
          {"set", "guarded", "Tab\tKey", "3"}})
        ASSERT_EQ(store(dir, args).code, 0);
    // Plain entries come before guarded ones, each group in byte order of the raw key and not in
    // the order they were set: the key that starts with a quote mark (0x22) precedes the one that
    // starts with F (0x46). That key is quoted although it holds no tab or line break, so it
    // cannot be taken for the quoted form of another.
    EXPECT_EQ(store(dir, {"list"}).out, "plain\t\"\\\"Quoted\"\tint\t2\n"
                                        "plain\t\"Fake\\tint\\t9\\nguarded\\tCurrentMoney\"\tint\t1\n"
                                        "plain\tNote\tstring\t\"two\\nlines\\x01\"\n"
                                        "guarded\t\"Tab\\tKey\"\tint\t3\n");
}

// One data folder through a session of commands, each with its exit code and output.
TEST(StoreCommand, EditsTheStoresAsTheGameSeesThem) {
    DataDir dir;
    struct Step {
        std::vector<std::string> args;
        int code;
        std::string out;
    };
    // The steps share one folder and depend on their order. The text of a value picks its type:
    // 4.0 is kept as a float though it is listed as 4, so only the type column tells it from an
    // int. CurrentMoney is set in the guarded store alone, so asking the plain one for it gives
    // code 1.
    const std::vector<Step> session{
        {{"set", "plain", "Kilic1", "1"}, 0, ""},
        {{"set", "plain", "Volume", "0.25"}, 0, ""},
        {{"set", "plain", "Whole", "4.0"}, 0, ""},
        {{"set", "plain", "Top", "2147483647"}, 0, ""},
        {{"set", "plain", "Name", "Tarvan 2"}, 0, ""},
        {{"set", "guarded", "CurrentMoney", "-20"}, 0, ""},
        {{"set", "guarded", "Level5", "1"}, 0, ""},
        {{"get", "plain", "Volume"}, 0, "0.25\n"},
        {{"get", "guarded", "CurrentMoney"}, 0, "-20\n"},
        {{"get", "plain", "CurrentMoney"}, 1, ""},
        {{"delete", "guarded", "Level5"}, 0, ""},
        {{"get", "guarded", "Level5"}, 1, ""},
        {{"list"},
         0,
         "plain\tKilic1\tint\t1\nplain\tName\tstring\tTarvan 2\nplain\tTop\tint\t2147483647\n"
         "plain\tVolume\tfloat\t0.25\n"
         "plain\tWhole\tfloat\t4\nguarded\tCurrentMoney\tint\t-20\n"},
    };
    for (const Step& step : session) {
        const Outcome run = store(dir, step.args);
        EXPECT_EQ(run.code, step.code) << step.args[0] << " " << step.args.back() << ": " << run.err;
        EXPECT_EQ(run.out, step.out) << step.args[0] << " " << step.args.back();
    }

    Stores stores(dir.path());
    EXPECT_EQ(stores.plain().value("Kilic1"), StoreValue(1));
    EXPECT_EQ(stores.plain().value("Whole"), StoreValue(4.0f));
    EXPECT_EQ(stores.guarded().getInt("CurrentMoney"), -20);
    EXPECT_EQ(stores.plain().getString("Name"), "Tarvan 2");
}

TEST(StoreCommand, RefusesBadUsageWithCodeTwoAndWritesNothing) {
    DataDir dir;
    // The first five have the wrong shape: no command, an unknown one, or too few or too many
    // arguments. The next names an unknown store, and the guarded ones show that this store takes
    // only whole numbers that fit its int.
    const std::vector<std::vector<std::string>> bad{
        {},
        {"show"},
        {"get", "plain"},
        {"set", "plain", "Kilic1"},
        {"list", "plain"},
        {"get", "shiny", "Kilic1"},
        {"set", "guarded", "CurrentMoney", "1.5"},
        {"set", "guarded", "CurrentMoney", "many"},
        {"set", "guarded", "CurrentMoney", "99999999999"},
        // A whole number the int cannot hold would come back as another number from a float.
        {"set", "plain", "CurrentHeal", "2147483648"},
        {"set", "plain", "CurrentHeal", "-2147483649"},
        {"set", "plain", "CurrentHeal", "99999999999999999999999"},
    };
    for (const auto& args : bad) {
        const Outcome run = store(dir, args);
        EXPECT_EQ(run.code, 2) << (args.empty() ? "(nothing)" : args.back());
        EXPECT_THAT(run.err, HasSubstr("usage: steppe store"));
    }
    EXPECT_EQ(store(dir, {"list"}).out, "");
}

TEST(StoreCommand, AFolderItCannotOpenIsAFailure) {
    DataDir dir;
    writeFile(dir / "file", "a file where the data folder should be");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"list"}, {"get", "plain", "Kilic1"}, {"set", "plain", "Kilic1", "1"}}) {
        std::ostringstream out, err;
        // Called directly because store() passes the folder itself, while here the path must be
        // the regular file inside it.
        EXPECT_EQ(runStoreCommand(dir / "file", args, out, err), 1) << args[0];
        // An empty list with code 0 is what an empty store gives, so the code and the error text
        // are what mark this as a failure.
        EXPECT_EQ(out.str(), "") << args[0];
        EXPECT_THAT(err.str(), HasSubstr("could not be")) << args[0];
    }
}

TEST(StoreCommand, ReportsADamagedStoreAndStillWorks) {
    DataDir dir;
    writeFile(dir / "steppe.db", "not a database at all, not even close to one");
    // The unreadable file is moved aside and a new store takes its place, so the command succeeds
    // and the loss shows only in the error text. The get that follows proves the value went into
    // the new file.
    const Outcome run = store(dir, {"set", "plain", "Kilic1", "1"});
    EXPECT_EQ(run.code, 0);
    EXPECT_THAT(run.err, HasSubstr("kept aside as"));
    EXPECT_EQ(store(dir, {"get", "plain", "Kilic1"}).out, "1\n");
}

} // namespace
} // namespace steppe::test
