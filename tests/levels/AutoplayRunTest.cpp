#include "tests/support/RunSteppe.h"
#include "tests/support/TestFiles.h"
#include "tools/levelgen/LevelGenerator.h"
#include "tools/levelgen/SceneText.h"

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

// The bot on a first level, an escort and the race, recorded; each recording replayed without the bot gives
// the same trace byte for byte, so everything the bot did went through the input layer. The levels are
// built from the table as the generator ships them.
TEST(AutoplayRun, ItsRecordedRunsReplayWithoutTheBotToTheSameTrace) {
    TempDir dir;
    const std::filesystem::path scenes = dir.path / "scenes";
    std::filesystem::create_directories(scenes);
    auto built = levelgen::LevelGenerator(STEPPE_SOURCE_DIR "/content").build();
    for (int n : {1, 19, 36}) {
        const std::string name = "Level" + std::to_string(n);
        std::ofstream(scenes / (name + ".json"), std::ios::binary) << levelgen::sceneText(built.at(name));
    }
    for (int n : {1, 19, 36}) {
        const std::string name = "Level" + std::to_string(n);
        SCOPED_TRACE(name);
        const std::filesystem::path played = dir.path / (name + "-played.jsonl"),
                                    replayed = dir.path / (name + "-replayed.jsonl"),
                                    recording = dir.path / (name + "-recording");
        std::filesystem::create_directories(dir.path / (name + "-data"));
        RunResult bot =
            runSteppe("--headless --scenes " + scenes.string() + " --scene " + name +
                      " --autoplay --until analytics:" + name + "Completed --seconds 120 --data-dir " +
                      (dir.path / (name + "-data")).string() + " --record " + recording.string() +
                      " --trace " + played.string());
        // Won or still playing at the limit: either way a whole run to replay.
        ASSERT_TRUE(bot.exitCode == 0 || bot.exitCode == 1) << bot.output;
        RunResult replay =
            runSteppe("--headless --replay " + recording.string() + " --trace " + replayed.string());
        ASSERT_EQ(replay.exitCode, 0) << replay.output;
        const std::string trace = readAll(played);
        EXPECT_NE(readAll(recording / "input.json").find("\"axis\""), std::string::npos)
            << "the bot did nothing";
        EXPECT_TRUE(trace == readAll(replayed)) << "the replay went another way";
    }
}

} // namespace
} // namespace steppe
