/*
 * Plays levels headlessly, mostly with scripted input, and checks winning, losing, repeatability,
 * the hero's gait, the joystick, pausing, special attacks, aiming and the step to the next level.
 * Each test sets up a Session, plays one or more runs and looks up events in the returned trace.
 * Indexes into the trace give the order of events even within one frame, while frameOf and timeOf
 * give the distance between them. A missing event has index -1, for which frameOf and timeOf
 * throw.
 */
#include "tests/levels/LevelSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace steppe {
namespace {

using namespace levels;

// Stops at the completion event or, failing that, after 120 seconds. The Session comes from the
// caller, who can prepare it first or use it for another run.
Played winLevel1(Session& run) {
    return run.play("Level1", "content/scripts/level1-win.json", "analytics:Level1Completed", 120);
}

// Follows one chain by trace index: last soldier down, time stopped, Level2 unlocked, completion
// reported, coin paid. A change that swaps two of these steps fails here even when they share a
// frame.
TEST(Level1, TheWinScriptFellsTheThreeSoldiersThenTimeStopsTheNextLevelOpensAndOneIsPaid) {
    Session run;
    Played p = winLevel1(run);
    ASSERT_EQ(p.exitCode, 0) << p.output;
    // Stays -1 if no soldier is destroyed, which the assertion below catches; otherwise it ends as
    // the index of the last of the three falls.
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
    // The payment stands after the event in the trace and still belongs to the run, so the stop
    // condition lets the frame finish instead of cutting the trace at the matching line.
    EXPECT_EQ(p.frameOf(static_cast<int>(p.lines.size()) - 1), p.frameOf(event)) << "the run ends there";
    // One frame either way is allowed, about 1.983 to 2.017 seconds; the 1e-9 absorbs rounding.
    EXPECT_NEAR(p.timeOf(stop) - p.timeOf(lastFall), 2, 1.0 / 60 + 1e-9) << "two seconds after the last kill";

    // Paid once, one above the money saved before the level: the action bar's own path stays out.
    EXPECT_EQ(p.values(storeSet("guarded", "CurrentMoney")), std::vector<Json>{Session::kSavedMoney + 1});
    // The unlock belongs in the guarded store alone.
    EXPECT_EQ(p.count(storeSet("plain", "Level2")), 0);
    EXPECT_GE(p.find(shown("LevelCompleteMenu")), 0);
    EXPECT_EQ(p.find(shown("GameOverMenu")), -1);
    EXPECT_EQ(p.find(destroyed("CanBar")), -1) << "the hero is still standing";
}

// This run stops when the menu becomes active, since a lost level sends no analytics event to wait
// for.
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
    // Time has to stop in the very frame the menu opens, or the fight would run on behind it.
    EXPECT_EQ(p.frameOf(stop), p.frameOf(menu));
    EXPECT_EQ(p.frameOf(static_cast<int>(p.lines.size()) - 1), p.frameOf(menu)) << "the run ends there";
    EXPECT_LT(p.timeOf(fall), 60) << "the soldiers take no longer than a minute";
    // anyStoreWrite looks at neither store nor op, so Level2 may not turn up in the guarded store
    // or in the plain one.
    EXPECT_EQ(p.find(anyStoreWrite("Level2")), -1);
    EXPECT_EQ(p.find(anyAnalytics()), -1);
    EXPECT_EQ(p.find(shown("LevelCompleteMenu")), -1);
    EXPECT_EQ(p.find(storeSet("guarded", "CurrentMoney")), -1) << "no pay for a lost level";
}

// Each run has its own Session, so neither starts from what the other saved; a shared one would
// carry over the unlocked level and the extra coin.
TEST(Level1, TwoRunsOfTheWinScriptWriteTheSameTrace) {
    Session first;
    Session second;
    Played a = winLevel1(first);
    Played b = winLevel1(second);
    ASSERT_EQ(a.exitCode, 0) << a.output;
    // Two runs that broke off at the same point would match as well, so the completion is required
    // before the bytes are compared.
    ASSERT_GE(a.find(analytics("Level1Completed")), 0) << "both runs play the whole level";
    EXPECT_TRUE(a.bytes == b.bytes) << "traces differ";
}

// One scene with what it takes to complete it; `what` labels the failure messages.
struct SceneCase {
    const char* what;
    // A name in content/scenes with its extension: sceneAs copies that file, and its stem is the
    // scene name for the second run.
    const char* file;
    const char* script; // empty: the hero does nothing
    const char* fallen; // an object that must be gone before the completion, or null
};

// The script must be a string, if an empty one, because play builds a std::string from it; only
// fallen may be null.
const SceneCase kSceneCases[] = {
    {"the exit volume reaches the hero", "ExitTest.json", "", nullptr},
    {"the boss is cut down", "BossTest.json", "tests/levels/scripts/boss-win.json", "Komutan"},
};

// Plays each scene twice: first copied to Level7, so that its number makes Level8 the one to open,
// then as itself.
TEST(TestScenes, AWatcherCompletesTheLevelOnceAndANumberedLevelAlsoOpensTheNext) {
    for (const SceneCase& c : kSceneCases) {
        // A new Session for each case: copy_file throws when Level7.json is already in the folder,
        // and the saved money has to start at 41 again.
        Session run;
        run.sceneAs(c.file, "Level7");
        Played p = run.play("Level7", c.script, "analytics:Level7Completed", 30);
        ASSERT_EQ(p.exitCode, 0) << c.what << "\n" << p.output;
        int stop = p.find(timeStops());
        int unlock = p.find(storeSet("guarded", "Level8", 1));
        int event = p.find(analytics("Level7Completed"));
        int menu = p.find(shown("LevelCompleteMenu"));
        int paid = p.find(storeSet("guarded", "CurrentMoney", Session::kSavedMoney + 1));
        // One assertion is enough for the chain: from here each index must exceed the one before,
        // so a missing event, being -1, fails its comparison.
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
        // ExitTest.json gives the scene name ExitTest. The stop condition is the menu, as no
        // analytics line is expected. The new Session starts from 41, so the payment shows as 42;
        // the first run's folder already holds 42.
        Played plain = Session().play(own, c.script, "active:LevelCompleteMenu", 30);
        ASSERT_EQ(plain.exitCode, 0) << c.what << "\n" << plain.output;
        EXPECT_GE(plain.find(timeStops()), 0) << c.what;
        EXPECT_GE(plain.find(storeSet("guarded", "CurrentMoney", Session::kSavedMoney + 1)), 0) << c.what;
        EXPECT_EQ(plain.find(anyAnalytics()), -1) << c.what;
        // rfind from position 0 tests only the start of the key, so Level2 and Level8 both match;
        // a store line without a key reads as empty and does not.
        EXPECT_EQ(plain.find([](const Json& l) {
            return l["kind"] == "store" && l.value("key", "").rfind("Level", 0) == 0;
        }),
                  -1)
            << c.what;
    }
}

// The moments of the drag, the shift key and the release come from level1-walk.json, so the
// seconds checked below have to change along with it.
TEST(Level1, TheJoystickWalksTheHeroWhoTrotsAfterThreeSecondsAndRunsWhileShiftIsHeld) {
    Session run;
    Played p = run.play("Level1", "content/scripts/level1-walk.json", "", 8);
    ASSERT_EQ(p.exitCode, 0) << p.output;
    auto probe = [](const std::string& path) {
        return [=](const Json& l) { return l["kind"] == "probe" && l["path"] == path; };
    };
    Match gait = probe("Karakter/ThirdPersonController._characterState");
    // Trotting shows only here: the clip list below has nothing between HeroWalk and HeroRun.
    EXPECT_EQ(p.values(gait), (std::vector<Json>{1, 2, 3})) << "walking, trotting, running";
    EXPECT_EQ(p.values(probe("Karakter/Adimlar/AudioSource.mute")), (std::vector<Json>{false, false}));

    // The hero's clips, and when each started.
    std::vector<std::string> clips;
    // Filled in step with clips, so times[i] is the start of clips[i].
    std::vector<double> times;
    for (const Json& l : p.lines)
        if (l["kind"] == "anim" && l["object"] == "Karakter" && l.contains("clip")) {
            clips.push_back(l["clip"]);
            times.push_back(l["t"]);
        }
    // This has to end the test on a mismatch, because times[1] to times[4] are read next.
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
    // He starts walking at 1.0, so a step at or before that moment would sound while he stands.
    EXPECT_GT(p.timeOf(firstStep), 1.0);
}

TEST(Level1, OnAFullHdScreenTheKnobTravels180PixelsAndSpringsBack) {
    Session run;
    run.screen(1920, 1080);
    Played p = run.play("Level1", "tests/levels/scripts/level1-joystick-1920.json", "", 2);
    ASSERT_EQ(p.exitCode, 0) << p.output;
    // Probes are collected whatever their path, so their order in the script decides what each
    // value means. The finger goes past the radius, which is why the first offset is held at 180
    // and not 300.
    std::vector<Json> probes;
    for (const Json& l : p.lines)
        if (l["kind"] == "probe") probes.push_back(l["value"]);
    // The radius, then the offsets for a finger 300 to the right of the rest position, then after release.
    EXPECT_EQ(probes, (std::vector<Json>{180.0, 180.0, 0.0, 0.0, 0.0}));
}

TEST(Level1, TheNextLevelButtonLoadsLevel2BehindTheLoadingScreen) {
    Session run;
    run.scenesFrom("tests/fixtures/flow");
    Played p = run.play("Level1", "content/scripts/level1-next.json", "", 47);
    ASSERT_EQ(p.exitCode, 0) << p.output;
    // op is captured as a pointer, which holds because the callers pass string literals.
    auto sceneLine = [](const char* op) {
        return [=](const Json& l) { return l["kind"] == "scene" && l["op"] == op && l["name"] == "Level2"; };
    };
    int won = p.find(analytics("Level1Completed"));
    int click = p.find([](const Json& l) { return l["kind"] == "click" && l["object"] == "SonrakiBolum"; });
    // Time may have been set to 1 earlier in the run, so only a line from the click's frame onward
    // counts.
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
    // 0.8 seconds are 48 frames, and about two either way are accepted.
    EXPECT_NEAR((p.frameOf(activate) - p.frameOf(load)) / 60.0, 0.8, 2.0 / 60);
    // find gives the first hiding, so a loading screen that goes away before Level2 is active
    // fails here.
    EXPECT_LT(activate, hidden);
}

TEST(Level1, ThePauseButtonPausesUntilResumedButNotBehindAnEndMenu) {
    Session run;
    Played paused = run.play("Level1", "tests/levels/scripts/level1-pause.json", "", 3);
    ASSERT_EQ(paused.exitCode, 0) << paused.output;
    EXPECT_GE(paused.find(shown("PauseMenuPanel")), 0);
    EXPECT_GE(paused.find(timeStops()), 0);

    // The same Session means the same data folder, but play numbers its trace files, so this run
    // does not overwrite the first trace.
    Played covered = run.play("Level1", "tests/levels/scripts/level1-touch-pause.json", "", 45);
    ASSERT_EQ(covered.exitCode, 0) << covered.output;
    // Without a win there would be no end menu over the button, and the missing pause panel would
    // prove nothing.
    ASSERT_GE(covered.find(analytics("Level1Completed")), 0);
    EXPECT_EQ(covered.find(shown("PauseMenuPanel")), -1) << "the level-complete menu covers the pause button";
}

// An anim line may carry a clip and no state, so contains is needed before a caller reads "state".
Match animState(const std::string& object) {
    return [=](const Json& l) { return l["kind"] == "anim" && l["object"] == object && l.contains("state"); };
}

TEST(Level1, ASpecialAttackButtonShowsPressedWhileItsAttackPlays) {
    Session run;
    Played p = run.play("Level1", "tests/levels/scripts/level1-special.json", "", 6);
    ASSERT_EQ(p.exitCode, 0) << p.output;
    std::vector<std::pair<std::string, double>> states;
    for (const Json& l : p.lines)
        if (animState("Saldir3")(l)) states.emplace_back(l["state"], l["t"].get<double>());
    // Guards the reads of states[1] and states[2]; the first entry, whatever state it holds, is
    // not checked.
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[1].first, "Pressed");
    EXPECT_NEAR(states[1].second, 3.0, 2.0 / 60);
    EXPECT_EQ(states[2].first, "Normal");
    EXPECT_GT(states[2].second - states[1].second, 0.8) << "not a frame later: the attack clip plays first";
}

TEST(Level1, TheAimLayoutsOwnExitBringsTheSwordsBackAfterTheLastArrow) {
    Session run;
    // Stored before play, so the first shot is also the last and takes the count from 1 to 0.
    run.storeGuarded("CurrentArrow", 1);
    Played p = run.play("Level1", "tests/levels/scripts/level1-aim-exit.json", "", 7);
    ASSERT_EQ(p.exitCode, 0) << p.output;
    Match hidden = [](const Json& l) {
        return l["kind"] == "active" && l["object"] == "Saldir" && l["value"] == false;
    };
    int aim = p.find(hidden);
    int last = p.find(storeSet("guarded", "CurrentArrow", 0));
    int exit = p.find([](const Json& l) { return l["kind"] == "click" && l["object"] == "NisanKapat"; });
    // This is the first time Saldir is shown. Swords that came back by themselves after the last
    // arrow would put this index before the exit press and fail the final comparison.
    int back = p.find(shown("Saldir"));
    ASSERT_GE(aim, 0);
    ASSERT_GE(last, 0);
    ASSERT_GE(exit, 0) << "the aim layout's exit takes the press where the aim button stood";
    ASSERT_GE(back, 0);
    EXPECT_LT(aim, last);
    EXPECT_LT(last, exit);
    EXPECT_LT(exit, back);
}

} // namespace
} // namespace steppe
