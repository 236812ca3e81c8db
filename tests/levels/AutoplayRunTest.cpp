#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace steppe {
namespace {

struct BotPlayed {
    RunResult result;
    std::string trace;
};

BotPlayed playLevel1(const TempDir& dir, int run) {
    std::string name = std::to_string(run);
    std::filesystem::path trace = dir.path / ("trace" + name + ".jsonl");
    std::filesystem::create_directories(dir.path / ("data" + name));
    BotPlayed played;
    played.result =
        runSteppe("--headless --scene Level1 --autoplay --until analytics:Level1Completed --seconds 300"
                  " --data-dir " +
                  (dir.path / ("data" + name)).string() + " --trace " + trace.string());
    std::ifstream in(trace, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    played.trace = all.str();
    return played;
}

// The game's own binary, the bot at the controls: a win told with its time and health, by presses that
// reached the attack buttons, and the same trace from the same seed.
TEST(AutoplayRun, WinsLevel1AndTwoRunsTraceAlike) {
    TempDir dir;
    BotPlayed first = playLevel1(dir, 1);
    ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
    EXPECT_NE(first.result.output.find("autoplay: Level1 won in "), std::string::npos) << first.result.output;
    EXPECT_NE(first.result.output.find(" s of game time, lowest health "), std::string::npos);
    EXPECT_NE(first.trace.find("\"kind\":\"click\",\"object\":\"Saldir2\""), std::string::npos);
    EXPECT_NE(first.trace.find("\"kind\":\"analytics\",\"name\":\"Level1Completed\""), std::string::npos);

    BotPlayed second = playLevel1(dir, 2);
    ASSERT_EQ(second.result.exitCode, 0) << second.result.output;
    EXPECT_EQ(first.trace, second.trace);
}

} // namespace
} // namespace steppe
