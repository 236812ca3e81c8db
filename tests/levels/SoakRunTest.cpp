#include "tests/support/RunSteppe.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace steppe {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr std::uint64_t kResidentGrowthAllowed = 16u << 20;

// The campaign as a player plays it, from "Splash", every level in turn and back to "Menu" after each, with
// the engine's counts and the resident size at every visit to "Menu". Long: scripts/test.sh runs it in the
// sanitizer tree (STEPPE_SOAK=1), where a leak at exit fails the run too; STEPPE_SOAK_LEVELS shortens it.
TEST(Soak, TheCampaignKeepsMemoryFlatAtEveryVisitToTheMenu) {
    if (!std::getenv("STEPPE_SOAK")) GTEST_SKIP() << "the soak runs from scripts/test.sh (STEPPE_SOAK=1)";
    const fs::path scenes = fs::path(STEPPE_SOURCE_DIR) / "content/scenes";
    if (!fs::exists(scenes / "Splash.json") || !fs::exists(scenes / "Menu.json"))
        GTEST_SKIP() << "no \"Splash\" and \"Menu\" scenes to play the campaign from yet";
    int levels = shippedLevels();
    if (const char* asked = std::getenv("STEPPE_SOAK_LEVELS"); asked && *asked)
        levels = std::min(levels, std::atoi(asked));
    if (levels < 1) GTEST_SKIP() << "no level to play";
    std::cout << "soak: the campaign through Level" << levels << " of " << shippedLevels() << " levels\n";

    // AddressSanitizer holds freed memory back (256 MB by default) to catch late uses; capped, the resident
    // size shows what the game itself keeps. The held memory fills over the first levels and shows as growth,
    // so the cap stays well under the growth allowed. Outside the sanitizer tree this changes nothing.
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    ::setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "quarantine_size_mb=4").c_str(), 1);

    TempDir dir;
    const fs::path log = dir.path / "memory.jsonl";
    fs::create_directories(dir.path / "data");
    // Back in the menu after the last level played: its next level's button pressed (the campaign's end
    // writes "Level61" instead).
    const std::string next = "LevelButton" + std::to_string(levels + 1);
    const bool menuHasNext = readAll(scenes / "Menu.json").find("\"" + next + "\"") != std::string::npos;
    const std::string until = menuHasNext ? "click:" + next : "store:Level" + std::to_string(levels + 1);
    RunResult run = runSteppe("--headless --scene Splash --autoplay --data-dir " +
                              (dir.path / "data").string() + " --until " + until + " --seconds " +
                              std::to_string(levels * 400) + " --memory-log " + log.string());
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);

    std::vector<Json> visits;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        Json entry = Json::parse(line);
        if (entry["scene"] == "Menu") visits.push_back(entry);
    }
    ASSERT_GE(visits.size(), size_t(levels)) << "one visit to the menu before each level";
    if (visits.size() < 3)
        std::cout << "soak: " << visits.size()
                  << " visits to the menu: nothing to compare until more levels ship\n";
    if (visits.size() < 2) return;
    Json second = visits[1];
    for (size_t i = 2; i < visits.size(); ++i) {
        Json counts = visits[i], expected = second;
        for (Json* entry : {&counts, &expected})
            for (const char* varying : {"frame", "residentBytes"})
                entry->erase(varying);
        EXPECT_EQ(counts.dump(), expected.dump()) << "visit " << i + 1 << " to the menu";
    }
    ASSERT_TRUE(second.contains("residentBytes") && visits.back().contains("residentBytes"));
    const auto first = second["residentBytes"].get<std::uint64_t>();
    const auto last = visits.back()["residentBytes"].get<std::uint64_t>();
    EXPECT_LE(last, first + kResidentGrowthAllowed)
        << "resident size grew from " << (first >> 20) << " MB to " << (last >> 20) << " MB";
    std::cout << "soak: " << visits.size() << " visits to the menu, resident " << (first >> 20) << " MB then "
              << (last >> 20) << " MB\n";
}

std::string bouncingScene(const std::string& next) {
    return R"({"objects": [
        {"name": "Ground", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Crate", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 1}]},
        {"name": "Walker", "components": [{"type": "Wanderer", "speed": 1}]},
        {"id": "door", "name": "DoorFrame", "components": [{"type": "SceneDoor", "nextScene": ")" +
           next + R"("}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Door", "components": [{"type": "RectTransform"}, {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "door", "component": "SceneDoor", "method": "Open"}]}]}]}]})";
}

// The soak's machinery on what the tests hold: two scenes that send the player back and forth. The memory log
// has a line at each activation, and the counts repeat exactly at every later visit to the same scene.
TEST(Soak, TheMemoryLogCountsTheSameAtEveryVisitToAScene) {
    TempDir dir;
    std::ofstream(dir.path / "Ping.json") << bouncingScene("Pong");
    std::ofstream(dir.path / "Pong.json") << bouncingScene("Ping");
    Json script = Json::array();
    for (int i = 1; i <= 8; ++i)
        script.push_back({{"at", 0.3 * i}, {"click", "Door"}});
    std::ofstream(dir.path / "script.json") << script.dump();
    const fs::path log = dir.path / "memory.jsonl";
    RunResult run =
        runBinary(STEPPE_FIXTURE_BINARY, "--headless --seconds 3 --scenes " + dir.path.string() +
                                             " --scene Ping --input " + (dir.path / "script.json").string() +
                                             " --memory-log " + log.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<Json> ping;
    int lines = 0;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line); ++lines) {
        Json entry = Json::parse(line);
        EXPECT_GT(entry["objects"].get<int>(), 0);
        EXPECT_GT(entry["physicsBodies"].get<int>(), 0);
        EXPECT_TRUE(entry.contains("residentBytes"));
        if (entry["scene"] == "Ping") {
            for (const char* varying : {"frame", "residentBytes"})
                entry.erase(varying);
            ping.push_back(entry);
        }
    }
    EXPECT_EQ(lines, 9) << "the start and each of the eight changes";
    ASSERT_EQ(ping.size(), 5u);
    // The start scene is logged after its first frame has run, a changed-to scene at the end of the frame
    // that activates it: so, as in the campaign's soak, the visits compare from the second on.
    for (size_t i = 2; i < ping.size(); ++i)
        EXPECT_EQ(ping[i].dump(), ping[1].dump()) << "visit " << i + 1;
}

} // namespace
} // namespace steppe
