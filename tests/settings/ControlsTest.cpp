/*
 * Checks the key, pad and mouse bindings by running the game headless as a separate process,
 * feeding it a timed input script and reading the trace it writes. The Controls tests build their
 * script with Board and derive their expectations from bindings.json, so a new binding is covered
 * without touching them. The ControlsScreen tests use play, where runs given the same TempDir
 * share a data directory, so a key stored by one run is found by the next. Checks mostly compare
 * whole sequences from the trace, so an extra event fails as surely as a missing one.
 */
#include "tests/support/RunSteppe.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace steppe {
namespace {

using Json = nlohmann::json;

// A file that cannot be opened gives an empty stream, on which parse throws, so the test fails
// there instead of going on with no bindings.
Json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

// Names of the clicked objects in trace order, repeats included.
std::vector<std::string> clicks(const std::vector<Json>& trace) {
    std::vector<std::string> out;
    for (const Json& line : trace)
        if (line["kind"] == "click") out.push_back(line["object"]);
    return out;
}

// A board holding a button of every name the bindings press, all open, so each binding shows its press.
struct Board {
    TempDir dir;
    Json script = Json::array();
    // Time of the next step in seconds. It starts at 0.5 to let the scene come up first.
    double at = 0.5;

    // Stamps the step and moves the clock on, so steps never share a time: the first falls at 0.5,
    // the second at 0.55, three frames later at 60 frames a second.
    void add(Json step) {
        step["at"] = at;
        at += 0.05;
        script.push_back(std::move(step));
    }
    // A key or pad button, or the middle mouse button, pressed and let go.
    void tap(const std::string& name) {
        // The mouse button needs a press and a release as separate steps, so this tap takes two
        // slots of the clock where a key takes one.
        if (name == "mouse 2") {
            add({{"mouse", {{"x", 900}, {"y", 600}, {"phase", "began"}, {"button", 2}}}});
            add({{"mouse", {{"x", 900}, {"y", 600}, {"phase", "ended"}, {"button", 2}}}});
        } else {
            add({{"key", name}});
        }
    }
    std::vector<Json> run() {
        // The stream is a temporary that closes at the end of this statement, so the script is
        // fully written before the game starts.
        std::ofstream(dir.path / "script.json") << script.dump();
        // The run lasts half a second beyond the clock, which leaves the last step time to show in
        // the trace.
        RunResult result =
            runSteppe("--headless --scenes " STEPPE_SOURCE_DIR
                      "/tests/fixtures/scenes --scene ControlsBoard --seconds " +
                      std::to_string(at + 0.5) + " --input " + (dir.path / "script.json").string() +
                      " --trace " + (dir.path / "trace.jsonl").string());
        // An assertion cannot be used in a function that returns a value, so the trace is read
        // even after a failed run.
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return traceOf(dir.path / "trace.jsonl");
    }
};

// Read once and kept for the whole process, so references into the table stay valid across tests.
const Json& bindings() {
    static const Json table = readJson(STEPPE_SOURCE_DIR "/content/settings/bindings.json");
    return table;
}

// Joins the three kinds of binding in a fixed order: keys, pad, mouse. A field the action lacks
// counts as empty.
std::vector<std::string> boundTo(const Json& action) {
    std::vector<std::string> all;
    for (const char* field : {"keys", "pad", "mouse"})
        for (const auto& name : action.value(field, Json::array()))
            all.push_back(name);
    return all;
}

TEST(Controls, EveryBoundKeyPadButtonAndMouseButtonPressesItsButtonInItsOwnContext) {
    Board board;
    std::vector<std::string> expected;
    // Adds a tap and its expected click together, which keeps both lists in step. An action
    // without a context counts as "play"; one marked "any" matches neither call below.
    auto pressesIn = [&](const std::string& context) {
        for (const Json& action : bindings()["actions"]) {
            if (action.value("context", "play") != context || !action.contains("press")) continue;
            for (const std::string& name : boundTo(action)) {
                board.tap(name);
                expected.push_back(action["press"][0]);
            }
        }
    };
    pressesIn("play");
    // Paused: the fight's keys do nothing, the menus' keys press the menus' buttons.
    board.tap("escape");
    expected.push_back("Duraklat");
    // Nothing is added to the expected list here: if this key still pressed its fight button, the
    // extra click would break the comparison.
    board.tap("j");
    pressesIn("menu");
    board.tap("joystick button 6");
    expected.push_back("Duraklat");
    EXPECT_EQ(clicks(board.run()), expected);
}

TEST(Controls, KeysThatStandForTheRulesOwnKeysHoldThemWhileHeld) {
    Board board;
    std::vector<std::string> probes;
    for (const Json& action : bindings()["actions"]) {
        if (!action.contains("hold")) continue;
        const std::string hold = action["hold"];
        for (const std::string& name : boundTo(action)) {
            // A key that is itself the held one has nothing to stand for.
            if (name == hold) continue;
            board.add({{"keyDown", name}});
            // Probed once while the key is down and once after it is let go, so a key that sticks
            // is caught as well as one that does nothing.
            board.add({{"probe", "input:button:" + hold}});
            board.add({{"keyUp", name}});
            board.add({{"probe", "input:button:" + hold}});
            probes.push_back(name + " held: true");
            probes.push_back(name + " held: false");
        }
    }
    ASSERT_FALSE(probes.empty());
    std::vector<std::string> seen;
    size_t i = 0;
    for (const Json& line : board.run())
        if (line["kind"] == "probe") {
            // Probes come back in script order, so the index pairs them up. One probe too many
            // makes at() throw; one too few leaves the lists unequal.
            const std::string& name = probes.at(i++);
            // Keeps the key's name and puts the measured state behind it, so a mismatch such as "k
            // held: false" against "k held: true" names the key at fault.
            seen.push_back(name.substr(0, name.find(" held")) + " held: " + line["value"]["engine"].dump());
        }
    EXPECT_EQ(seen, probes);
}

TEST(Controls, LosingTheFocusPausesOnceAndNeverResumes) {
    Board board;
    board.add({{"focus", false}});
    board.add({{"focus", true}});
    board.add({{"focus", false}}); // already paused: stays so
    board.add({{"focus", true}});
    board.tap("escape");
    const std::vector<Json> trace = board.run();
    // One click comes from the first loss of focus and one from escape. The second loss and both
    // returns must add none.
    EXPECT_EQ(clicks(trace), (std::vector<std::string>{"Duraklat", "Duraklat"}));
    std::vector<double> scales;
    for (const Json& line : trace)
        if (line["kind"] == "timescale") scales.push_back(line["value"]);
    // Time stops once and starts once, the start coming from escape.
    EXPECT_EQ(scales, (std::vector<double>{0, 1}));
}

TEST(Controls, EveryActionOnScreenHasAKeyAndAPadButtonAndNoTwoShareOne) {
    std::map<std::string, std::string> holder;
    for (const Json& action : bindings()["actions"]) {
        const std::string name = action["action"];
        // Actions marked fixed are excused from having both a key and a pad button, but still take
        // part in the check for shared ones.
        if (!action.value("fixed", false)) {
            EXPECT_FALSE(action.value("keys", Json::array()).empty()) << name;
            EXPECT_FALSE(action.value("pad", Json::array()).empty()) << name;
        }
        const std::string context = action.value("context", "play");
        for (const std::string& key : boundTo(action)) {
            // Actions of the fight and of the menus never meet, so they may share.
            for (const std::string& c : context == "any" ? std::vector<std::string>{"play", "menu"}
                                                         : std::vector<std::string>{context}) {
                // An "any" action claims its key in both contexts, so key k is entered as "play:k"
                // and "menu:k". emplace leaves an existing entry alone, so on a clash the iterator
                // still names the first holder.
                auto [it, fresh] = holder.emplace(c + ":" + key, name);
                EXPECT_TRUE(fresh) << key << " is bound to " << it->second << " and " << name;
            }
        }
    }
}

} // namespace
} // namespace steppe

namespace steppe {
namespace {

struct Played {
    int exitCode;
    std::string output;
    std::vector<Json> trace;
};

// The name keeps the script and trace of several runs apart in one directory, while "data" is
// common to them. The language is fixed because the tests compare English texts.
Played play(const TempDir& dir, const std::string& scene, const Json& script, const std::string& name,
            double seconds = 3) {
    std::ofstream(dir.path / (name + ".json")) << script.dump();
    std::filesystem::create_directories(dir.path / "data");
    RunResult run = runSteppe("--headless --scene " + scene + " --language en --seconds " +
                              std::to_string(seconds) + " --data-dir " + (dir.path / "data").string() +
                              " --input " + (dir.path / (name + ".json")).string() + " --trace " +
                              (dir.path / (name + ".jsonl")).string());
    return {run.exitCode, run.output, traceOf(dir.path / (name + ".jsonl"))};
}

std::vector<std::string> textsOf(const std::vector<Json>& trace, const std::string& object) {
    std::vector<std::string> out;
    for (const Json& line : trace)
        if (line["kind"] == "text" && line["object"] == object) out.push_back(line["text"]);
    return out;
}

// Opens the settings, then the controls, then the row for attack. The steps passed in carry their
// own times and have to come after 0.7, when the row is clicked.
Json toTheControls(Json then) {
    Json script = {{{"at", 0.5}, {"click", "Ayarlar"}},
                   {{"at", 0.6}, {"click", "KontrollerButon"}},
                   {{"at", 0.7}, {"click", "ControlsPanelDegistir_attack"}}};
    for (Json& step : then)
        script.push_back(std::move(step));
    return script;
}

TEST(ControlsScreen, AttackReboundToAnotherKeyAnswersToItAfterARestartAndNoLongerToTheOld) {
    TempDir dir;
    Played menu = play(dir, "Menu", toTheControls({{{"at", 0.8}, {"key", "g"}}}), "menu");
    ASSERT_EQ(menu.exitCode, 0) << menu.output;
    // The prompt appears and is then cleared, which shows that the key was accepted.
    EXPECT_EQ(textsOf(menu.trace, "ControlsPanelMesaj"),
              (std::vector<std::string>{"Press a new key for Attack", ""}));
    // The row shows the new key in the screen that took it.
    const std::vector<std::string> keys = textsOf(menu.trace, "Tuslar");
    EXPECT_NE(std::find(keys.begin(), keys.end(), "G"), keys.end());

    // A second process on the same data directory plays the part of the restart. The old key is
    // pressed first, the new one half a second later.
    Played level = play(dir, "Level1", {{{"at", 1}, {"key", "j"}}, {{"at", 1.5}, {"key", "g"}}}, "level");
    ASSERT_EQ(level.exitCode, 0) << level.output;
    std::vector<int> frames;
    for (const Json& line : level.trace)
        if (line["kind"] == "click" && line["object"] == "Saldir") frames.push_back(line["frame"]);
    // At 60 frames a second, 1.5 s is frame 90. Had the old key still worked, its press at 1 s
    // would have added a click near frame 60.
    EXPECT_EQ(frames, std::vector<int>{90});
}

// "7" written by hand with the store command is kept as a number, and still names the key.
TEST(ControlsScreen, ADigitKeySetByHandInTheStoreIsTheKey) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "data");
    // The store is written before the level starts, in the same data directory the level is given.
    ASSERT_EQ(runSteppe("store --data-dir " + (dir.path / "data").string() + " set plain Binding_attack 7")
                  .exitCode,
              0);
    Played level = play(dir, "Level1", {{{"at", 1}, {"key", "j"}}, {{"at", 1.5}, {"key", "7"}}}, "level");
    ASSERT_EQ(level.exitCode, 0) << level.output;
    std::vector<int> frames;
    for (const Json& line : level.trace)
        if (line["kind"] == "click" && line["object"] == "Saldir") frames.push_back(line["frame"]);
    EXPECT_EQ(frames, std::vector<int>{90});
}

// The refusal must both name the holder on screen and leave the store untouched, as a message
// alone would not show that the old binding survived.
TEST(ControlsScreen, AKeyAnotherActionHoldsIsRefusedNamingThatAction) {
    TempDir dir;
    Played menu = play(dir, "Menu", toTheControls({{{"at", 0.8}, {"key", "e"}}}), "menu");
    ASSERT_EQ(menu.exitCode, 0) << menu.output;
    EXPECT_EQ(textsOf(menu.trace, "ControlsPanelMesaj"),
              (std::vector<std::string>{"Press a new key for Attack",
                                        "That key is already used by Take the item"}));
    for (const Json& line : menu.trace)
        EXPECT_FALSE(line["kind"] == "store" && line.value("key", "") == "Binding_attack") << line;
}

TEST(ControlsScreen, TheMenuQuitsTheGame) {
    TempDir dir;
    Played menu = play(dir, "Menu", {{{"at", 0.5}, {"click", "Cikis"}}}, "quit", 5);
    ASSERT_EQ(menu.exitCode, 0) << menu.output;
    EXPECT_NE(menu.output.find("ended by the quit button"), std::string::npos) << menu.output;
    // The click at 0.5 s falls on frame 30, and a run left to its full 5 s would reach about frame
    // 300, so a last frame below 40 means the click ended it.
    EXPECT_LT(menu.trace.back()["frame"].get<int>(), 40);
}

TEST(ControlsScreen, TheCrosshairShowsWhileAimingOnly) {
    TempDir dir;
    const std::string dot = "Nisangah/NisangahOrta/Image.enabled";
    // Each probe follows its key by 0.2 s, giving the change time to take effect. The first,
    // before any key, pins down the hidden state the level starts in.
    Played level = play(dir, "Level1",
                        {{{"at", 0.5}, {"probe", dot}},
                         {{"at", 1}, {"key", "q"}},
                         {{"at", 1.2}, {"probe", dot}},
                         {{"at", 1.5}, {"key", "x"}},
                         {{"at", 1.7}, {"probe", dot}}},
                        "aim");
    ASSERT_EQ(level.exitCode, 0) << level.output;
    std::vector<bool> seen;
    for (const Json& line : level.trace)
        if (line["kind"] == "probe") seen.push_back(line["value"]);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
}

} // namespace
} // namespace steppe
