#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace steppe {
namespace {

namespace fs = std::filesystem;
const std::string kScripts = std::string(STEPPE_SOURCE_DIR) + "/tests/fixtures/scripts/";

std::string stored(const fs::path& data, const std::string& key) {
    RunResult r = runSteppe("store --data-dir " + data.string() + " get guarded " + key);
    return r.exitCode == 0 ? r.output.substr(0, r.output.find_first_of("\r\n")) : "absent";
}

// The game's menu, played by presses: each screen opens from the main panel, works, and leads back. The
// shop sells a potion for the 3 coins saved, the hero screen stores Selvar, the options switch the menu to
// Turkish.
TEST(MenuRun, EveryScreenOpensFromTheMainPanelAndDoesItsWork) {
    TempDir dir;
    fs::path data = dir.path / "data";
    fs::create_directories(data);
    ASSERT_EQ(runSteppe("store --data-dir " + data.string() + " set guarded CurrentMoney 3").exitCode, 0);
    fs::path trace = dir.path / "trace.jsonl";
    RunResult run =
        runSteppe("--headless --scene Menu --seconds 7 --input " + kScripts + "menu-screens.json" +
                  " --data-dir " + data.string() + " --trace " + trace.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(trace);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_NE(all.str().find(R"("object":"PotionText","text":"2")"), std::string::npos) << "a potion bought";
    EXPECT_EQ(stored(data, "CurrentMoney"), "0");
    EXPECT_EQ(stored(data, "Selvar"), "1");
    EXPECT_NE(all.str().find(R"("path":"OynaYazi/Text.text","value":"Oyna")"), std::string::npos);
}

// Every screen is in the file active, so its behaviours start; the menu hides all but the main panel in its
// first frame, so a level button is not there to press until "Oyna" is.
TEST(MenuRun, OnlyTheMainPanelIsShownOnceTheMenuHasStarted) {
    TempDir dir;
    fs::path script = dir.path / "early.json";
    std::ofstream(script) << R"([{"at": 0.1, "click": "LevelButton1"}])";
    RunResult run = runSteppe("--headless --scene Menu --seconds 1 --input " + script.string());
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(run.output.find("LevelButton1"), std::string::npos) << run.output;
}

} // namespace
} // namespace steppe
