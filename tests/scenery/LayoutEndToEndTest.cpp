/*
 * Runs the whole program headless at a given screen size and compares the probe values in its
 * trace file with the expected layout. Values are kept in trace order, so the expected lists must
 * follow the order of the probe script.
 */
#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>

#include <fstream>

namespace steppe {
namespace {

using Json = nlohmann::json;

// The probed values of the narrow-screen layout at one screen size, in the script's order.
std::vector<Json> layoutAt(int width, int height) {
    TempDir dir;
    RunResult run =
        runSteppe("--headless --scene Scenery --scenes " STEPPE_SOURCE_DIR
                  "/tests/fixtures/scenes --seconds 0.2 --width " +
                  std::to_string(width) + " --height " + std::to_string(height) +
                  " --input " STEPPE_SOURCE_DIR "/tests/fixtures/scripts/layout-probes.json --trace " +
                  (dir.path / "trace.jsonl").string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<Json> values;
    std::ifstream in(dir.path / "trace.jsonl");
    for (std::string line; std::getline(in, line);)
        if (auto j = Json::parse(line); j["kind"] == "probe") values.push_back(j["value"]);
    return values;
}

TEST(LayoutEndToEnd, AFourByThreeScreenGetsTheNarrowLayoutAndSixteenByNineKeepsTheScenes) {
    // 1024 by 768 is a ratio of about 1.33 and gets stretched anchors and moved panels; 1280 by
    // 720, about 1.78, keeps the positions the scene gives.
    EXPECT_EQ(layoutAt(1024, 768), (std::vector<Json>{{1.0, 1.0}, {100.0, 0.0}, {0.0, -100.0}}));
    EXPECT_EQ(layoutAt(1280, 720), (std::vector<Json>{{0.5, 0.5}, {150.0, 60.0}, {0.0, -40.0}}));
}

} // namespace
} // namespace steppe
