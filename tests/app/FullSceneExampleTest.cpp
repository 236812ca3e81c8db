// The scene guide's hero written out in full, taken from docs/scenes.md as it stands, plays: the hero walks
// under the axes, the camera follows him, and his strikes bring the soldier down.
#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace steppe {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The ```json block after the guide's "<!-- a hero written out in full -->" line.
std::string exampleScene() {
    // Gives an empty string when the file, the marker or the block after it is not found, which
    // the test reports as a missing example.
    std::ifstream in(fs::path(STEPPE_SOURCE_DIR) / "docs" / "scenes.md");
    std::string line, block;
    bool marked = false, inside = false;
    while (std::getline(in, line)) {
        if (line == "<!-- a hero written out in full -->") marked = true;
        // The marker need not stand right above the block: once seen it stays set, and the first
        // json fence after it opens the block. The `continue` keeps the fence itself out of the
        // text.
        if (marked && !inside && line == "```json") {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (line == "```") break;
        block += line + "\n";
    }
    return block;
}

TEST(FullSceneExample, TheHeroWalksIsFollowedAndFightsTheSoldier) {
    std::string scene = exampleScene();
    ASSERT_FALSE(scene.empty()) << "docs/scenes.md has no hero written out in full";
    // Json::accept answers without throwing, so broken JSON in the guide ends the test as a plain
    // failure here.
    ASSERT_TRUE(Json::accept(scene));
    TempDir dir;
    fs::path file = dir.path / "Example.json";
    std::ofstream(file) << scene;
    RunResult valid = runSteppe("validate " + file.string());
    EXPECT_EQ(valid.exitCode, 0) << valid.output;

    // The probes stand on either side of one second of walking, from 0.5 to 1.5, with the second
    // pair a little after the axis is back at 0. The five strikes follow a second apart; the last,
    // at 5.7, leaves 1.3 of the 7 seconds for the soldier's fall to reach the trace.
    std::ofstream(dir.path / "play.json") << R"([
        {"at": 0.5, "probe": "Karakter/Transform.position"},
        {"at": 0.5, "probe": "Main Camera/Transform.position"},
        {"at": 0.5, "axis": {"Vertical": 1}},
        {"at": 1.5, "axis": {"Vertical": 0}},
        {"at": 1.6, "probe": "Karakter/Transform.position"},
        {"at": 1.6, "probe": "Main Camera/Transform.position"},
        {"at": 1.7, "click": "Saldir"}, {"at": 2.7, "click": "Saldir"}, {"at": 3.7, "click": "Saldir"},
        {"at": 4.7, "click": "Saldir"}, {"at": 5.7, "click": "Saldir"}])";
    fs::path trace = dir.path / "trace.jsonl";
    RunResult run = runSteppe("--headless --scene " + file.string() + " --seconds 7 --input " +
                              (dir.path / "play.json").string() + " --trace " + trace.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<Json> hero, camera;
    bool soldierDown = false;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        Json l = Json::parse(line);
        if (l["kind"] == "probe" && l["path"] == "Karakter/Transform.position") hero.push_back(l["value"]);
        if (l["kind"] == "probe" && l["path"] == "Main Camera/Transform.position")
            camera.push_back(l["value"]);
        // The trace tells of the fall as the destruction of the object Asker1, so the example must
        // keep that name.
        if (l["kind"] == "destroy" && l["object"] == "Asker1") soldierDown = true;
    }
    ASSERT_EQ(hero.size(), 2u);
    ASSERT_EQ(camera.size(), 2u);
    // Index 2 is z, and the difference is signed: walking more than 1 unit backward would fail as
    // well.
    EXPECT_GT(hero[1][2].get<double>() - hero[0][2].get<double>(), 1.0) << "walked forward";
    EXPECT_GT(camera[1][2].get<double>() - camera[0][2].get<double>(), 1.0) << "the camera came along";
    EXPECT_TRUE(soldierDown);
}

} // namespace
} // namespace steppe
