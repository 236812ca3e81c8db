// What a player hears: the menu's and a level's music under the volume option, and the hero's footsteps
// only on foot. Each run is the game's own binary, headless, in a fresh data folder.
#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace steppe {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Heard {
    std::vector<Json> lines;

    std::vector<Json> of(const std::string& kind, const std::string& field, const std::string& value) const {
        std::vector<Json> found;
        for (const Json& l : lines)
            if (l["kind"] == kind && l.value(field, "") == value) found.push_back(l);
        return found;
    }
    double probe(const std::string& path, size_t nth = 0) const {
        auto values = of("probe", "path", path);
        return values.size() > nth ? values[nth]["value"].get<double>() : -1;
    }
};

Heard play(const TempDir& dir, const std::string& arguments, const std::string& script = "") {
    fs::path data = dir.path / "data";
    fs::create_directories(data);
    fs::path trace = dir.path / "trace.jsonl";
    std::string input;
    if (!script.empty()) {
        std::ofstream(dir.path / "script.json") << script;
        input = " --input " + (dir.path / "script.json").string();
    }
    RunResult run = runSteppe("--headless --data-dir " + data.string() + " --trace " + trace.string() +
                              input + " " + arguments);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    Heard heard;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);)
        heard.lines.push_back(Json::parse(line));
    return heard;
}

// The first start's defaults are written before the volume reads them: the menu's theme plays at a quarter
// from its first frame, and the slider moves what is heard.
TEST(MusicRun, AFreshMenuPlaysItsThemeAtAQuarterAndTheSliderMovesIt) {
    TempDir dir;
    Heard heard = play(dir, "--scene Menu --seconds 2", R"([
        {"at": 0.02, "probe": "Music/AudioSource.volume"},
        {"at": 0.5, "click": "Ayarlar"},
        {"at": 0.6, "probe": "VolumeSlider/Slider.value"},
        {"at": 1.0, "value": {"object": "VolumeSlider", "value": 0.6}},
        {"at": 1.1, "probe": "Music/AudioSource.volume"}])");
    auto theme = heard.of("sound", "object", "Music");
    ASSERT_EQ(theme.size(), 1u);
    EXPECT_EQ(theme[0]["clip"], "MenuTheme");
    EXPECT_EQ(theme[0]["frame"], 0);
    EXPECT_FLOAT_EQ(heard.probe("Music/AudioSource.volume"), 0.25);
    EXPECT_FLOAT_EQ(heard.probe("VolumeSlider/Slider.value"), 0.25);
    EXPECT_FLOAT_EQ(heard.probe("Music/AudioSource.volume", 1), 0.6);
    for (const Json& l : heard.of("store", "key", "Volume"))
        EXPECT_NE(l["value"], 0.0) << l.dump();
}

// A level's music starts with it, at the stored volume, and follows the pause menu's slider.
TEST(MusicRun, ALevelsMusicPlaysAtTheStoredVolumeAndFollowsTheSlider) {
    TempDir dir;
    fs::create_directories(dir.path / "data");
    ASSERT_EQ(
        runSteppe("store --data-dir " + (dir.path / "data").string() + " set plain Volume 0.5").exitCode, 0);
    Heard heard = play(dir, "--scene Level1 --seconds 3", R"([
        {"at": 0.5, "probe": "Muzik/AudioSource.volume"},
        {"at": 1.0, "click": "Duraklat"},
        {"at": 1.5, "value": {"object": "SesAyari", "value": 0.2}},
        {"at": 1.6, "probe": "Muzik/AudioSource.volume"}])");
    auto music = heard.of("sound", "object", "Muzik");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]["clip"], "RoadMusic");
    EXPECT_FLOAT_EQ(heard.probe("Muzik/AudioSource.volume"), 0.5);
    EXPECT_FLOAT_EQ(heard.probe("Muzik/AudioSource.volume", 1), 0.2);
}

int footstepsIn(const Heard& heard, const std::string& scene) {
    int steps = 0;
    std::string current;
    for (const Json& l : heard.lines) {
        if (l["kind"] == "scene" && l["op"] == "activate") current = l["name"];
        if (current == scene && l["kind"] == "sound" && l["clip"] == "Step") ++steps;
    }
    return steps;
}

// In the saddle from the first frame to the win, the rider's feet make no sound; the same bot walking a
// level on foot is heard.
TEST(MusicRun, ARiderIsNeverHeardStepping) {
    TempDir riding;
    Heard ride = play(riding, "--scene Level21 --autoplay --until analytics:Level21Completed");
    EXPECT_FALSE(ride.of("analytics", "name", "Level21Completed").empty());
    EXPECT_EQ(footstepsIn(ride, "Level21"), 0);
    TempDir walking;
    Heard walk = play(walking, "--scene Level1 --autoplay --until analytics:Level1Completed");
    EXPECT_GT(footstepsIn(walk, "Level1"), 10);
}

} // namespace
} // namespace steppe
