#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace steppe {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr std::uint64_t kResidentGrowthAllowed = 16u << 20;

int shippedLevels() {
    int n = 0;
    while (fs::exists(fs::path(STEPPE_SOURCE_DIR) / "content/scenes" /
                      ("Level" + std::to_string(n + 1) + ".json")))
        ++n;
    return n;
}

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
    // Two visits to compare after the first: the menu after the first level and after the second.
    if (levels < 3) GTEST_SKIP() << "the soak needs three levels, " << levels << " to play";
    std::cout << "soak: the campaign through Level" << levels << " of " << shippedLevels() << "\n";

    TempDir dir;
    const fs::path log = dir.path / "memory.jsonl";
    fs::create_directories(dir.path / "data");
    // Won the last level played: the next one is open.
    RunResult run =
        runSteppe("--headless --scene Splash --autoplay --data-dir " + (dir.path / "data").string() +
                  " --until store:Level" + std::to_string(levels + 1) + " --seconds " +
                  std::to_string(levels * 400) + " --memory-log " + log.string());
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);

    std::vector<Json> visits;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        Json entry = Json::parse(line);
        if (entry["scene"] == "Menu") visits.push_back(entry);
    }
    ASSERT_GE(visits.size(), size_t(levels)) << "one visit to the menu before each level";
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

} // namespace
} // namespace steppe
