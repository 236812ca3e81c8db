/*
 * Plays levels in the game's own binary and judges from the trace whether the ground holds the
 * hero. A walk becomes an input script with timed position probes, the run writes a trace, and the
 * probed heights are read back out of it. One test wants the heights of every walk to stay near or
 * above zero; the other takes a wall out of a level and wants a deep fall and the game-over menu.
 */
#include "tests/levels/LevelSession.h"

#include <cstdlib>

namespace steppe::levels {
namespace {

// The axis and value go into the input script; the name labels failures and names the walk's
// script and trace files.
struct Walk {
    const char* name;
    const char* axis;
    int value;
};

// The first row must stay the backwards one: the fall test picks it by index and then opens
// backwards.jsonl.
const Walk kWalks[] = {{"backwards", "Vertical", -1},
                       {"left", "Horizontal", -1},
                       {"right", "Horizontal", 1},
                       {"forwards", "Vertical", 1}};

// The hero runs one way from the start for 60 s; his height ten times a second.
std::vector<double> heightsOnAWalk(const TempDir& dir, const std::string& scene, const Walk& walk,
                                   const std::string& extra = "") {
    Json script =
        Json::array({{{"at", 0.5}, {"axis", {{walk.axis, walk.value}}}}, {{"keyDown", "left shift"}}});
    // Probes run from 0.6 s to 60.5 s, 600 in all, after the axis is set at 0.5 s and within the
    // 61 s run.
    for (int tenth = 6; tenth <= 605; ++tenth)
        script.push_back({{"at", tenth / 10.0}, {"probe", "Karakter/Transform.position"}});
    const auto file = dir.path / (std::string(walk.name) + ".json");
    std::ofstream(file) << script.dump();
    const auto trace = dir.path / (std::string(walk.name) + ".jsonl");
    RunResult run = runSteppe("--headless " + extra + " --scene " + scene + " --seconds 61 --input " +
                              file.string() + " --trace " + trace.string());
    // A failed run is only recorded here, as a fatal assertion cannot be used in a function that
    // returns a value; callers check for an empty result before taking the minimum.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<double> heights;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line);
        if (j["kind"] == "probe") heights.push_back(j["value"][1].get<double>());
    }
    return heights;
}

class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, RunningAnyWayFromTheStartNeverTakesTheHeroBelowTheGround) {
    // Four minutes of play a level: the sanitizer tree walks every sixth, the release tree all sixty.
    if (std::getenv("STEPPE_SANITIZER_TREE") && GetParam() % 6 != 1)
        GTEST_SKIP() << "the sanitizer tree walks every sixth level (the release tree walks them all)";
    TempDir dir;
    const std::string scene = "Level" + std::to_string(GetParam());
    for (const Walk& walk : kWalks) {
        std::vector<double> heights = heightsOnAWalk(dir, scene, walk);
        ASSERT_FALSE(heights.empty()) << walk.name;
        EXPECT_GT(*std::min_element(heights.begin(), heights.end()), -0.1) << scene << " " << walk.name;
    }
}

// The range leaves out its end, so this gives levels 1 to 60; the sanitizer tree keeps 1, 7, 13
// and so on to 55.
INSTANTIATE_TEST_SUITE_P(Fall, EveryLevel, ::testing::Range(1, 61),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// A level that forgot its wall: the hero walks off the end and is lost as by a blow, with the game-over
// menu offering the level again.
TEST(Fall, AHeroWhoFallsOffTheGroundIsLostAndOfferedARetry) {
    TempDir dir;
    Json level;
    {
        std::ifstream in(kSource + "/content/scenes/Level1.json");
        level = Json::parse(in);
    }
    Json& objects = level["objects"];
    const auto before = objects.size();
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [](const Json& o) { return o.value("name", "") == "DuvarBas"; }),
                  objects.end());
    // Exactly one object must have gone, or the run would not be testing the missing wall.
    ASSERT_EQ(objects.size(), before - 1);
    std::filesystem::create_directories(dir.path / "scenes");
    std::ofstream(dir.path / "scenes" / "Level1.json") << level.dump();

    std::vector<double> heights =
        heightsOnAWalk(dir, "Level1", kWalks[0], "--scenes " + (dir.path / "scenes").string());
    ASSERT_FALSE(heights.empty());
    EXPECT_LT(*std::min_element(heights.begin(), heights.end()), -5);
    std::ifstream in(dir.path / "backwards.jsonl");
    bool menu = false;
    for (std::string line; std::getline(in, line);)
        if (shown("GameOverMenu")(Json::parse(line))) menu = true;
    EXPECT_TRUE(menu);
}

} // namespace
} // namespace steppe::levels
