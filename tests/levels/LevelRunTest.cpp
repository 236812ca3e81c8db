#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace steppe {
namespace {

using Json = nlohmann::json;
using Match = std::function<bool(const Json&)>;

const std::string kSource = STEPPE_SOURCE_DIR;

// One headless run in its own data folder: the exit code, the trace as read back and as written.
struct Played {
    int exitCode = -1;
    std::string output;
    std::string bytes;
    std::vector<Json> lines;

    // Index of the first line that matches, or -1.
    int find(const Match& match) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (match(lines[i])) return static_cast<int>(i);
        return -1;
    }
    int count(const Match& match) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), match));
    }
    std::vector<Json> values(const Match& match) const {
        std::vector<Json> found;
        for (const Json& l : lines)
            if (match(l)) found.push_back(l["value"]);
        return found;
    }
    double timeOf(int index) const { return lines.at(index)["t"].get<double>(); }
    int frameOf(int index) const { return lines.at(index)["frame"].get<int>(); }
};

Match storeSet(const std::string& store, const std::string& key) {
    return [=](const Json& l) {
        return l["kind"] == "store" && l["op"] == "set" && l["store"] == store && l["key"] == key;
    };
}
Match storeSet(const std::string& store, const std::string& key, int value) {
    return [=](const Json& l) { return storeSet(store, key)(l) && l["value"] == value; };
}
Match anyStoreWrite(const std::string& key) {
    return [=](const Json& l) { return l["kind"] == "store" && l.value("key", "") == key; };
}
Match analytics(const std::string& name) {
    return [=](const Json& l) { return l["kind"] == "analytics" && l["name"] == name; };
}
Match anyAnalytics() {
    return [](const Json& l) { return l["kind"] == "analytics"; };
}
Match shown(const std::string& object) {
    return
        [=](const Json& l) { return l["kind"] == "active" && l["object"] == object && l["value"] == true; };
}
Match destroyed(const std::string& object) {
    return [=](const Json& l) { return l["kind"] == "destroy" && l["object"] == object; };
}
Match timeStops() {
    return [](const Json& l) { return l["kind"] == "timescale" && l["value"] == 0; };
}

class Session {
public:
    // Money already saved before the level starts, so a payment shows as one above it.
    static constexpr int kSavedMoney = 41;

    Session() {
        std::filesystem::create_directories(dir_.path / "data");
        std::string data = (dir_.path / "data").string();
        RunResult set = runSteppe("store --data-dir " + data + " set guarded CurrentMoney " +
                                  std::to_string(kSavedMoney));
        EXPECT_EQ(set.exitCode, 0) << set.output;
    }

    // Copies a scene into this run's own scene folder under another name.
    Session& sceneAs(const std::string& file, const std::string& name) {
        std::filesystem::create_directories(dir_.path / "scenes");
        std::filesystem::copy_file(kSource + "/content/scenes/" + file,
                                   dir_.path / "scenes" / (name + ".json"));
        extra_ += " --scenes " + (dir_.path / "scenes").string();
        return *this;
    }

    // Scenes of the tests' own, found before the game's.
    Session& scenesFrom(const std::string& folder) {
        extra_ += " --scenes " + kSource + "/" + folder;
        return *this;
    }

    Session& screen(int width, int height) {
        extra_ += " --width " + std::to_string(width) + " --height " + std::to_string(height);
        return *this;
    }

    // An empty `until` plays the whole `seconds`.
    Played play(const std::string& scene, const std::string& script, const std::string& until,
                double seconds) {
        std::filesystem::path trace = dir_.path / ("trace" + std::to_string(runs_++) + ".jsonl");
        std::string args = "--headless --scene " + scene + (until.empty() ? "" : " --until " + until) +
                           " --seconds " + std::to_string(seconds) + " --data-dir " +
                           (dir_.path / "data").string() + " --trace " + trace.string() + extra_;
        if (!script.empty()) args += " --input " + kSource + "/" + script;
        Played p;
        RunResult result = runSteppe(args);
        p.exitCode = result.exitCode;
        p.output = result.output;
        std::ifstream in(trace, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        p.bytes = all.str();
        std::istringstream text(p.bytes);
        for (std::string line; std::getline(text, line);)
            p.lines.push_back(Json::parse(line));
        return p;
    }

private:
    TempDir dir_;
    std::string extra_;
    int runs_ = 0;
};

Played winLevel1(Session& run) {
    return run.play("Level1", "content/scripts/level1-win.json", "analytics:Level1Completed", 120);
}

TEST(Level1, TheWinScriptFellsTheThreeSoldiersThenTimeStopsTheNextLevelOpensAndOneIsPaid) {
    Session run;
    Played p = winLevel1(run);
    ASSERT_EQ(p.exitCode, 0) << p.output;
    int lastFall = -1;
    for (const char* soldier : {"Asker1", "Asker2", "Asker3"}) {
        EXPECT_EQ(p.count(destroyed(soldier)), 1) << soldier;
        lastFall = std::max(lastFall, p.find(destroyed(soldier)));
    }
    int stop = p.find(timeStops());
    int unlock = p.find(storeSet("guarded", "Level2", 1));
    int event = p.find(analytics("Level1Completed"));
    int paid = p.find(storeSet("guarded", "CurrentMoney", Session::kSavedMoney + 1));
    ASSERT_GE(lastFall, 0);
    ASSERT_GE(stop, 0);
    ASSERT_GE(unlock, 0);
    ASSERT_GE(event, 0);
    ASSERT_GE(paid, 0);
    EXPECT_LT(lastFall, stop);
    EXPECT_LT(stop, unlock);
    EXPECT_LT(unlock, event);
    EXPECT_LT(event, paid);
    EXPECT_EQ(p.frameOf(paid), p.frameOf(event)) << "paid in the frame of the completion";
    EXPECT_EQ(p.frameOf(static_cast<int>(p.lines.size()) - 1), p.frameOf(event)) << "the run ends there";
    EXPECT_NEAR(p.timeOf(stop) - p.timeOf(lastFall), 2, 1.0 / 60 + 1e-9) << "two seconds after the last kill";

    // Paid once, one above the money saved before the level: the action bar's own path stays out.
    EXPECT_EQ(p.values(storeSet("guarded", "CurrentMoney")), std::vector<Json>{Session::kSavedMoney + 1});
    EXPECT_EQ(p.count(storeSet("plain", "Level2")), 0);
    EXPECT_GE(p.find(shown("LevelCompleteMenu")), 0);
    EXPECT_EQ(p.find(shown("GameOverMenu")), -1);
    EXPECT_EQ(p.find(destroyed("CanBar")), -1) << "the hero is still standing";
}

TEST(Level1, AHeroWhoNeverStrikesFallsAndTheGameOverMenuOpensTwoSecondsLater) {
    Session run;
    Played p = run.play("Level1", "content/scripts/level1-lose.json", "active:GameOverMenu", 120);
    ASSERT_EQ(p.exitCode, 0) << p.output;
    // The health bar goes in the frame the hero's health reaches 0.
    int fall = p.find(destroyed("CanBar"));
    int menu = p.find(shown("GameOverMenu"));
    int stop = p.find(timeStops());
    ASSERT_GE(fall, 0);
    ASSERT_GE(menu, 0) << "the run ran out before the hero fell";
    ASSERT_GE(stop, 0);
    EXPECT_NEAR(p.timeOf(menu) - p.timeOf(fall), 2, 1.0 / 60 + 1e-9);
    EXPECT_EQ(p.frameOf(stop), p.frameOf(menu));
    EXPECT_EQ(p.frameOf(static_cast<int>(p.lines.size()) - 1), p.frameOf(menu)) << "the run ends there";
    EXPECT_LT(p.timeOf(fall), 60) << "the soldiers take no longer than a minute";
    EXPECT_EQ(p.find(anyStoreWrite("Level2")), -1);
    EXPECT_EQ(p.find(anyAnalytics()), -1);
    EXPECT_EQ(p.find(shown("LevelCompleteMenu")), -1);
    EXPECT_EQ(p.find(storeSet("guarded", "CurrentMoney")), -1) << "no pay for a lost level";
}

TEST(Level1, TwoRunsOfTheWinScriptWriteTheSameTrace) {
    Session first;
    Session second;
    Played a = winLevel1(first);
    Played b = winLevel1(second);
    ASSERT_EQ(a.exitCode, 0) << a.output;
    ASSERT_GE(a.find(analytics("Level1Completed")), 0) << "both runs play the whole level";
    EXPECT_TRUE(a.bytes == b.bytes) << "traces differ";
}

struct SceneCase {
    const char* what;
    const char* file;
    const char* script; // empty: the hero does nothing
    const char* fallen; // an object that must be gone before the completion, or null
};

const SceneCase kSceneCases[] = {
    {"the exit volume reaches the hero", "ExitTest.json", "", nullptr},
    {"the boss is cut down", "BossTest.json", "tests/levels/scripts/boss-win.json", "Komutan"},
};

TEST(TestScenes, AWatcherCompletesTheLevelOnceAndANumberedLevelAlsoOpensTheNext) {
    for (const SceneCase& c : kSceneCases) {
        Session run;
        run.sceneAs(c.file, "Level7");
        Played p = run.play("Level7", c.script, "analytics:Level7Completed", 30);
        ASSERT_EQ(p.exitCode, 0) << c.what << "\n" << p.output;
        int stop = p.find(timeStops());
        int unlock = p.find(storeSet("guarded", "Level8", 1));
        int event = p.find(analytics("Level7Completed"));
        int menu = p.find(shown("LevelCompleteMenu"));
        int paid = p.find(storeSet("guarded", "CurrentMoney", Session::kSavedMoney + 1));
        ASSERT_GE(stop, 0) << c.what;
        EXPECT_LT(stop, unlock) << c.what;
        EXPECT_LT(unlock, event) << c.what;
        EXPECT_LT(event, menu) << c.what;
        EXPECT_LT(menu, paid) << c.what;
        if (c.fallen) {
            int fall = p.find(destroyed(c.fallen));
            EXPECT_GE(fall, 0) << c.what;
            EXPECT_LT(fall, stop) << c.what;
        }

        // Under its own name it is no numbered level: it completes and pays, and opens nothing.
        std::string own = std::filesystem::path(c.file).stem().string();
        Played plain = Session().play(own, c.script, "active:LevelCompleteMenu", 30);
        ASSERT_EQ(plain.exitCode, 0) << c.what << "\n" << plain.output;
        EXPECT_GE(plain.find(timeStops()), 0) << c.what;
        EXPECT_GE(plain.find(storeSet("guarded", "CurrentMoney", Session::kSavedMoney + 1)), 0) << c.what;
        EXPECT_EQ(plain.find(anyAnalytics()), -1) << c.what;
        EXPECT_EQ(plain.find([](const Json& l) {
            return l["kind"] == "store" && l.value("key", "").rfind("Level", 0) == 0;
        }),
                  -1)
            << c.what;
    }
}

TEST(Level1, TheJoystickWalksTheHeroWhoTrotsAfterThreeSecondsAndRunsWhileShiftIsHeld) {
    Session run;
    Played p = run.play("Level1", "content/scripts/level1-walk.json", "", 8);
    ASSERT_EQ(p.exitCode, 0) << p.output;
    auto probe = [](const std::string& path) {
        return [=](const Json& l) { return l["kind"] == "probe" && l["path"] == path; };
    };
    Match gait = probe("Karakter/ThirdPersonController._characterState");
    EXPECT_EQ(p.values(gait), (std::vector<Json>{1, 2, 3})) << "walking, trotting, running";
    EXPECT_EQ(p.values(probe("Karakter/Adimlar/AudioSource.mute")), (std::vector<Json>{false, false}));

    // The hero's clips, and when each started.
    std::vector<std::string> clips;
    std::vector<double> times;
    for (const Json& l : p.lines)
        if (l["kind"] == "anim" && l["object"] == "Karakter") {
            clips.push_back(l["clip"]);
            times.push_back(l["t"]);
        }
    ASSERT_EQ(clips, (std::vector<std::string>{"HeroIdle", "HeroWalk", "HeroRun", "HeroWalk", "HeroIdle"}));
    const double frame = 1.0 / 60 + 1e-9;
    EXPECT_NEAR(times[1], 1.0, frame) << "the drag sets him walking at once";
    EXPECT_NEAR(times[2], 4.5, frame) << "running in the frame the shift key goes down";
    EXPECT_NEAR(times[3], 6.0, frame);
    EXPECT_GT(times[4], 7.0) << "standing again after the knob is let go";
    EXPECT_LT(times[4], 7.5);

    // Footsteps sound from his feet while he moves, and not before.
    int firstStep = p.find([](const Json& l) { return l["kind"] == "sound" && l["clip"] == "Step"; });
    ASSERT_GE(firstStep, 0);
    EXPECT_EQ(p.lines[firstStep]["object"], "Adimlar");
    EXPECT_GT(p.timeOf(firstStep), 1.0);
}

TEST(Level1, OnAFullHdScreenTheKnobTravels180PixelsAndSpringsBack) {
    Session run;
    run.screen(1920, 1080);
    Played p = run.play("Level1", "tests/levels/scripts/level1-joystick-1920.json", "", 2);
    ASSERT_EQ(p.exitCode, 0) << p.output;
    std::vector<Json> probes;
    for (const Json& l : p.lines)
        if (l["kind"] == "probe") probes.push_back(l["value"]);
    // The radius, then the offsets for a finger 300 to the right of the rest position, then after release.
    EXPECT_EQ(probes, (std::vector<Json>{180.0, 180.0, 0.0, 0.0, 0.0}));
}

TEST(Level1, TheNextLevelButtonLoadsLevel2BehindTheLoadingScreen) {
    Session run;
    run.scenesFrom("tests/fixtures/flow");
    Played p = run.play("Level1", "content/scripts/level1-next.json", "", 21);
    ASSERT_EQ(p.exitCode, 0) << p.output;
    auto sceneLine = [](const char* op) {
        return [=](const Json& l) { return l["kind"] == "scene" && l["op"] == op && l["name"] == "Level2"; };
    };
    int won = p.find(analytics("Level1Completed"));
    int click = p.find([](const Json& l) { return l["kind"] == "click" && l["object"] == "SonrakiBolum"; });
    int timeRuns = p.find([&](const Json& l) {
        return l["kind"] == "timescale" && l["value"] == 1 && l["frame"].get<int>() >= p.frameOf(click);
    });
    int load = p.find(sceneLine("load"));
    int activate = p.find(sceneLine("activate"));
    int hidden = p.find([](const Json& l) {
        return l["kind"] == "active" && l["object"] == "LoadingScreen" && l["value"] == false;
    });
    ASSERT_GE(won, 0);
    ASSERT_GE(click, 0);
    ASSERT_GE(load, 0);
    ASSERT_GE(activate, 0);
    ASSERT_GE(hidden, 0);
    EXPECT_LT(won, click);
    EXPECT_LT(click, timeRuns);
    EXPECT_LT(timeRuns, load);
    EXPECT_EQ(p.lines[load]["async"], true);
    EXPECT_NEAR((p.frameOf(activate) - p.frameOf(load)) / 60.0, 0.8, 2.0 / 60);
    EXPECT_LT(activate, hidden);
}

TEST(Level1, ThePauseButtonPausesUntilResumedButNotBehindAnEndMenu) {
    Session run;
    Played paused = run.play("Level1", "tests/levels/scripts/level1-pause.json", "", 3);
    ASSERT_EQ(paused.exitCode, 0) << paused.output;
    EXPECT_GE(paused.find(shown("PauseMenuPanel")), 0);
    EXPECT_GE(paused.find(timeStops()), 0);

    Played covered = run.play("Level1", "tests/levels/scripts/level1-touch-pause.json", "", 19);
    ASSERT_EQ(covered.exitCode, 0) << covered.output;
    ASSERT_GE(covered.find(analytics("Level1Completed")), 0);
    EXPECT_EQ(covered.find(shown("PauseMenuPanel")), -1) << "the level-complete menu covers the pause button";
}

} // namespace
} // namespace steppe
