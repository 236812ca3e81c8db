#include "tests/support/RunSteppe.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace steppe {
namespace {

namespace fs = std::filesystem;

// The suite plays the start of the campaign; scripts/bot-levels.sh plays all of it.
constexpr int kSuiteLevels = 3;

std::string stored(const fs::path& data, const std::string& key) {
    RunResult r = runSteppe("store --data-dir " + data.string() + " get guarded " + key);
    return r.exitCode == 0 ? r.output.substr(0, r.output.find_first_of("\r\n")) : "absent";
}

// The bot from the splash, one data folder for the whole run: every level reached through the menus as a
// player reaches it, each win opening the next level and paying one coin.
TEST(CampaignRun, FromTheSplashEachLevelIsReachedThroughTheMenusAndWon) {
    const int levels = std::min(shippedLevels(), kSuiteLevels);
    ASSERT_GE(levels, 1);
    TempDir dir;
    fs::path data = dir.path / "data";
    fs::path trace = dir.path / "trace.jsonl";
    fs::create_directories(data);
    const std::string last = "Level" + std::to_string(levels);
    RunResult run =
        runSteppe("--headless --autoplay --data-dir " + data.string() + " --until analytics:" + last +
                  "Completed --seconds " + std::to_string(320 * levels) + " --trace " + trace.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("summary: scene " + last + ","), std::string::npos) << run.output;

    // What the player pressed, in order, and where each press took him.
    std::vector<std::string> path;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        if (j["kind"] == "click")
            path.push_back(j["object"]);
        else if (j["kind"] == "scene" && j["op"] == "activate")
            path.push_back("> " + std::string(j["name"]));
    }
    std::vector<std::string> expected = {"> Splash", "> Menu"};
    for (int n = 1; n <= levels; ++n) {
        std::string level = "Level" + std::to_string(n);
        if (n > 1) {
            expected.push_back("AnaMenuButon");
            expected.push_back("> Menu");
        }
        expected.push_back("Oyna");
        expected.push_back("LevelButton" + std::to_string(n));
        expected.push_back("> " + level);
        EXPECT_NE(run.output.find("autoplay: " + level + " won in "), std::string::npos) << run.output;
    }
    std::vector<std::string> menus;
    for (const std::string& step : path)
        if (step.starts_with("> ") || step == "AnaMenuButon" || step == "Oyna" ||
            step.starts_with("LevelButton"))
            menus.push_back(step);
    EXPECT_EQ(menus, expected);

    EXPECT_EQ(stored(data, "Level" + std::to_string(levels + 1)), "1");
    EXPECT_EQ(stored(data, "CurrentMoney"), std::to_string(levels)) << "one coin a level, nothing else spent";
    EXPECT_EQ(stored(data, "Level20"), levels >= 19 ? "1" : "absent") << "Kemrin opens with level 20";
}

} // namespace
} // namespace steppe
