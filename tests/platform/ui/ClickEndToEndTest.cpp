#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

const std::string kFixtures = STEPPE_SOURCE_DIR "/tests/fixtures";

// The button closes its own panel; the second click finds it gone and must end the run as a missed step.
TEST(UiEndToEnd, AScriptedClickRunsTheButtonsActionsOnce) {
    steppe::TempDir temp;
    const std::filesystem::path& dir = temp.path;
    steppe::RunResult run = steppe::runSteppe(
        "--headless --scenes " + kFixtures + "/scenes --scene UiClick --seconds 2 --data-dir " +
        (dir / "data").string() + " --input " + kFixtures + "/scripts/ui-click.json --trace " +
        (dir / "trace.jsonl").string());
    const std::string& output = run.output;

    std::vector<nlohmann::json> lines;
    std::ifstream trace(dir / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) {
        auto j = nlohmann::json::parse(line);
        if (j["kind"] == "click" || j["kind"] == "active") lines.push_back(j);
    }
    ASSERT_EQ(lines.size(), 2u) << output;
    EXPECT_EQ(lines[0]["kind"], "click");
    EXPECT_EQ(lines[0]["object"], "CloseButton");
    EXPECT_EQ(lines[1]["kind"], "active");
    EXPECT_EQ(lines[1]["object"], "Panel");
    EXPECT_EQ(lines[1]["value"], false);
    EXPECT_EQ(lines[0]["frame"], lines[1]["frame"]);
    EXPECT_EQ(lines[0]["frame"], 30); // the first frame whose time reaches 0.5 s at 60 frames a second
    EXPECT_EQ(run.exitCode, 3) << output;
    EXPECT_NE(output.find("CloseButton"), std::string::npos) << output;
}

// A button over the right half of the screen and a touch at x 700: inside on the default 1280-wide screen,
// outside on one 1600 wide, inside again on one 1000 wide.
TEST(UiEndToEnd, WidthAndHeightSizeTheScreenOfAHeadlessRun) {
    struct Case {
        std::string size;
        bool pressed;
    };
    const Case cases[] = {
        {"", true}, {" --width 1600 --height 720", false}, {" --width 1000 --height 300", true}};
    for (const Case& c : cases) {
        steppe::TempDir temp;
        steppe::RunResult run = steppe::runSteppe("--headless --scenes " + kFixtures +
                                                  "/scenes --scene RightHalf --seconds 1 --input " +
                                                  kFixtures + "/scripts/touch-right-half.json --trace " +
                                                  (temp.path / "trace.jsonl").string() + c.size);
        ASSERT_EQ(run.exitCode, 0) << c.size << "\n" << run.output;
        std::ifstream trace(temp.path / "trace.jsonl");
        int clicks = 0;
        for (std::string line; std::getline(trace, line);)
            if (nlohmann::json::parse(line)["kind"] == "click") ++clicks;
        EXPECT_EQ(clicks, c.pressed ? 1 : 0) << c.size;
    }
}

} // namespace
