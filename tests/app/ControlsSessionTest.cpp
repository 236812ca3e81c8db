/*
 * Plays scripted input sessions in the real window on a virtual display and judges them by the
 * trace each run writes. The rows that sessions() builds go through Player::played, which saves
 * the events to a file, runs the window with them while it records, replays the recording headless
 * and demands the same trace. Values are read after that, by a further replay of a copy of the
 * recording with probes put among its steps. Besides the rows written by hand there is one for
 * each key, pad button and mouse button of bindings.json whose action is not fixed. The last test
 * rebinds a key in one run and uses it in a second run on the same data directory.
 */
#include "tests/support/RunSteppe.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>

using namespace steppe;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// A probe read in the replay at a frame of the session: the replay is checked to be the window's trace
// first, so what it reads is what the window had.
struct Probe {
    // Counted at 60 a second, as Player::probe turns it into a time. In each row here it lies
    // before the quit frame.
    int frame;
    std::string path;
};

struct Session {
    std::string name;
    std::string arguments; // the scene and the rest
    // Each entry carries its own frame number, put in by frame(). A default Session holds null
    // here, which the first push_back turns into an array.
    Json events;
    std::vector<std::string> shows; // each in the window's trace
    std::vector<Probe> probes;
    // Judges the probes' values, in order.
    std::function<void(const std::vector<Json>&)> check;
};

// A line that is not valid JSON, a blank one included, makes parse throw and so fails the test.
std::vector<Json> linesOf(const std::string& trace) {
    std::vector<Json> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        lines.push_back(Json::parse(line));
    return lines;
}

Json frame(int n, Json body) {
    body["frame"] = n;
    return body;
}

Json quitAt(int n) {
    return frame(n, {{"quit", true}});
}

// A key, pad button, trigger or the mouse's middle button, down at `n` and up `held` frames later.
std::vector<Json> pressOf(const std::string& name, int n, int held = 2) {
    // The name's form picks the event: "joystick button 3" has the 3 after the prefix read by stoi
    // and becomes a controllerButton event. A name that fits none of the branches goes out
    // unchanged as a key.
    const std::string pad = "joystick button ";
    if (name.starts_with(pad)) {
        int button = std::stoi(name.substr(pad.size()));
        return {frame(n, {{"controllerButton", {{"button", button}, {"down", true}}}}),
                frame(n + held, {{"controllerButton", {{"button", button}, {"down", false}}}})};
    }
    // A trigger is an axis, so pressing it means 32767, the top of a signed 16-bit axis, and
    // letting go has to be an event of its own with the value 0.
    if (name == "joystick left trigger" || name == "joystick right trigger") {
        const std::string axis = name == "joystick left trigger" ? "lefttrigger" : "righttrigger";
        return {frame(n, {{"controllerAxis", {{"axis", axis}, {"value", 32767}}}}),
                frame(n + held, {{"controllerAxis", {{"axis", axis}, {"value", 0}}}})};
    }
    if (name == "mouse 2")
        return {frame(n, {{"mouseButton", {{"x", 900}, {"y", 600}, {"button", "middle"}, {"down", true}}}}),
                frame(n + held,
                      {{"mouseButton", {{"x", 900}, {"y", 600}, {"button", "middle"}, {"down", false}}}})};
    return {frame(n, {{"key", name}}), frame(n + held, {{"key", name}, {"down", false}})};
}

float yawOf(const Json& rotation) {
    return rotation[1].get<float>();
}

// The signed turn by the shorter way round, from -180 up to but not including 180. From 350 to 10:
// -340 + 540 = 200, less 180 is 20, where plain subtraction would give -340. The 540 also keeps
// fmod's argument positive for angles within one circle, as fmod keeps the sign of what it
// divides.
float turned(float from, float to) {
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return d;
}

// The macro must be a string literal, because the compiler joins it to the literals beside it.
const char* kBoard = "--scenes " STEPPE_SOURCE_DIR "/tests/fixtures/scenes --scene ControlsBoard";
const std::string kCamera = "Main Camera/Transform.rotation";
const std::string kHero = "Karakter/Transform.position";

std::vector<Session> sessions() {
    std::vector<Session> all;

    // The camera: only a drag off the widgets turns it, by the sensitivity (4 at the first start: 10 pixels
    // of travel make one unit, one unit turns 4 degrees).
    Json sweep = Json::array();
    // The 32 moves fill frames 30 to 61 and take the pointer from (0, 0) to (1240, 682) with no
    // button down. The probes at 25 and 68 stand on either side of them, so the two rotations must
    // be exactly equal.
    for (int i = 0; i < 32; ++i)
        sweep.push_back(
            frame(30 + i, {{"mouseMotion", {{"x", 40 * i}, {"y", 22 * i}, {"xrel", 40}, {"yrel", 22}}}}));
    sweep.push_back(quitAt(70));
    all.push_back({"PlainMotionLeavesTheCameraAlone",
                   "--scene Level1",
                   sweep,
                   {},
                   {{25, kCamera}, {68, kCamera}},
                   [](const std::vector<Json>& v) { EXPECT_EQ(v[0], v[1]); }});
    // With the button held the pointer travels 50 + 50 = 100 pixels: 10 units, times 4 is 40
    // degrees. The 160 pixels at frame 40 come after the release at 36 and must add nothing; if
    // they counted, the turn would be 260 / 10 * 4 = 104 degrees, and the probe at 45 is late
    // enough to catch it.
    all.push_back(
        {"RightButtonDragTurnsTheCameraByTheSensitivity",
         "--scene Level1",
         {frame(30, {{"mouseButton", {{"x", 640}, {"y", 300}, {"button", "right"}, {"down", true}}}}),
          frame(32, {{"mouseMotion", {{"x", 690}, {"y", 300}, {"xrel", 50}, {"yrel", 0}}}}),
          frame(33, {{"mouseMotion", {{"x", 740}, {"y", 300}, {"xrel", 50}, {"yrel", 0}}}}),
          frame(36, {{"mouseButton", {{"x", 740}, {"y", 300}, {"button", "right"}, {"down", false}}}}),
          frame(40, {{"mouseMotion", {{"x", 900}, {"y", 300}, {"xrel", 160}, {"yrel", 0}}}}), quitAt(50)},
         {},
         {{25, kCamera}, {45, kCamera}},
         [](const std::vector<Json>& v) { EXPECT_NEAR(turned(yawOf(v[0]), yawOf(v[1])), 40.0f, 0.05f); }});
    // The on-screen stick at (230, 520) of the window.
    all.push_back({"ADragOnTheJoystickWalksWithoutTurning",
                   "--scene Level1",
                   {frame(30, {{"mouseButton", {{"x", 230}, {"y", 520}, {"down", true}}}}),
                    frame(32, {{"mouseMotion", {{"x", 230}, {"y", 470}, {"xrel", 0}, {"yrel", -50}}}}),
                    frame(34, {{"mouseMotion", {{"x", 260}, {"y", 440}, {"xrel", 30}, {"yrel", -30}}}}),
                    frame(80, {{"mouseButton", {{"x", 260}, {"y", 440}, {"down", false}}}}), quitAt(90)},
                   {},
                   {{25, kCamera}, {25, kHero}, {85, kCamera}, {85, kHero}},
                   [](const std::vector<Json>& v) {
                       // The values come in the order of the probes: 0 and 2 are the camera before
                       // and after, 1 and 3 the hero. The whole rotation is compared, not the yaw
                       // alone.
                       EXPECT_EQ(v[0], v[2]);
                       EXPECT_GT(std::abs(v[3][2].get<float>() - v[1][2].get<float>()), 0.5f);
                   }});

    // Pause.
    all.push_back(
        {"EscPausesAndResumes",
         "--scene Level1",
         {frame(20, {{"key", "escape"}}), frame(22, {{"key", "escape"}, {"down", false}}),
          frame(40, {{"key", "escape"}}), frame(42, {{"key", "escape"}, {"down", false}}), quitAt(60)},
         {R"("kind":"click","object":"Duraklat")", R"("kind":"timescale","value":0.0)",
          R"("kind":"active","object":"PauseMenuPanel","value":true)", R"("kind":"timescale","value":1.0)",
          R"("kind":"active","object":"PauseMenuPanel","value":false)"},
         {},
         nullptr});
    // No key is sent here: losing the focus has to bring about the same click on Duraklat that
    // escape does in the row above.
    all.push_back({"LosingTheFocusPauses",
                   "--scene Level1",
                   {frame(20, {{"focus", false}}), frame(30, {{"focus", true}}), quitAt(50)},
                   {R"("kind":"click","object":"Duraklat")", R"("kind":"timescale","value":0.0)",
                    R"("kind":"active","object":"PauseMenuPanel","value":true)"},
                   {},
                   nullptr});

    // Every bound key, pad button and mouse button, a row each, on a board of every button the bindings
    // press.
    std::ifstream in(STEPPE_SOURCE_DIR "/content/settings/bindings.json");
    // This runs while gtest registers the tests, so a missing or malformed file throws before the
    // first test starts, display or not.
    const Json table = Json::parse(in);
    for (const Json& action : table["actions"]) {
        // A missing flag counts as false, so an action is left out only when it says it is fixed.
        if (action.value("fixed", false)) continue;
        const std::string id = action["action"];
        for (const char* field : {"keys", "pad", "mouse"})
            for (const std::string key : action.value(field, Json::array())) {
                Session s;
                // gtest takes only letters, digits and underscores in a parameter's name, and no
                // name twice. "joystick button 0" ends as "joystick_button_0"; two keys of one
                // action that differ only in punctuation would collide.
                s.name = id + "_" + key;
                std::replace_if(
                    s.name.begin(), s.name.end(), [](char c) { return !std::isalnum(c); }, '_');
                s.arguments = kBoard;
                int at = 10;
                if (action.value("context", "play") == "menu") {
                    // The menus' keys work while time stands.
                    for (Json& e : pressOf("escape", 5))
                        s.events.push_back(e);
                    // Escape goes down at 5 and up at 7, so its press is over before the tested
                    // key goes down.
                    at = 15;
                }
                // A held key is held long enough to be seen held even when a slow display runs several
                // frames at once and takes the key's down and up together.
                const int held = action.contains("press") ? 2 : 30;
                for (Json& e : pressOf(key, at, held))
                    s.events.push_back(e);
                // A held key goes down at 10 and up at 40, is probed at 38 while still down, and
                // the run quits at 50. A pressed one goes up at 12 and the run quits at 22.
                s.events.push_back(quitAt(at + held + 10));
                if (action.contains("press")) {
                    // Only the first name under `press` is looked for. The closing quote belongs
                    // to the text, so a longer name with the same beginning does not match.
                    s.shows.push_back(R"("kind":"click","object":")" + action["press"][0].get<std::string>() +
                                      "\"");
                } else {
                    // `action` is const, and operator[] on a const object needs the key to exist:
                    // an action without `press` must have `hold`.
                    s.probes.push_back({at + held - 2, "input:button:" + action["hold"].get<std::string>()});
                    s.check = [](const std::vector<Json>& v) { EXPECT_EQ(v[0]["engine"], true); };
                }
                all.push_back(std::move(s));
            }
    }
    return all;
}

// A session's files are named by its tag in this one directory, so sessions played by the same
// Player need different tags. The data directory is passed in separately, which lets two of them
// share their saves.
struct Player {
    TempDir dir;

    // The session in the window, recorded; its replay must give the same trace.
    std::string played(const Session& s, const std::string& tag, const fs::path& data) {
        const fs::path events = dir.path / (tag + ".events.json"), w = dir.path / (tag + ".w.jsonl"),
                       r = dir.path / (tag + ".r.jsonl"), recording = dir.path / (tag + ".rec");
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the window starts.
        std::ofstream(events) << s.events.dump();
        RunResult window =
            runBinary(onVirtualDisplay(std::string(STEPPE_BINARY) + " " + s.arguments + " --data-dir " +
                                       data.string() + " --sdl-events " + events.string() + " --trace " +
                                       w.string() + " --record " + recording.string()),
                      "");
        // ASSERT_ macros return without a value and cannot stand in a function that returns a
        // string, so the checks here note a failure and go on.
        EXPECT_EQ(window.exitCode, 0) << window.output;
        RunResult replay = runSteppe("--headless --replay " + recording.string() + " --trace " + r.string());
        EXPECT_EQ(replay.exitCode, 0) << replay.output;
        const std::string trace = readAll(w);
        // Two empty traces would pass the comparison below.
        EXPECT_FALSE(trace.empty());
        EXPECT_EQ(trace, readAll(r)) << readAll(recording / "input.json");
        // A plain text search: the fragments must have the trace's own key order and spacing, and
        // each is sought from the start, so their order in the list proves nothing about the order
        // of events.
        for (const std::string& shown : s.shows)
            EXPECT_NE(trace.find(shown), std::string::npos) << shown;
        if (!s.probes.empty()) probe(s, recording);
        return trace;
    }

    // The recording replayed again with the probes among its steps.
    void probe(const Session& s, const fs::path& recording) {
        // The name is the same for each call, so what an earlier probing left is removed first.
        // The recording itself stays as the window wrote it.
        const fs::path probed = dir.path / "probed";
        fs::remove_all(probed);
        fs::copy(recording, probed);
        Json steps = Json::parse(readAll(probed / "input.json"));
        // Half a frame early keeps the time clear of a frame boundary, where rounding could tip it
        // either way: frame 25 becomes 24.5 / 60 = 0.4083, between 0.4000 and 0.4167.
        for (const Probe& p : s.probes)
            steps.push_back({{"at", (p.frame - 0.5) / 60.0}, {"probe", p.path}});
        // The probes were appended at the end and have to move to their times. The sort must be
        // stable: recorded steps of the same time keep their order, and so do probes of one frame,
        // which the checks read by index.
        std::stable_sort(steps.begin(), steps.end(), [](const Json& a, const Json& b) {
            return a["at"].get<double>() < b["at"].get<double>();
        });
        std::ofstream(probed / "input.json") << steps.dump();
        const fs::path trace = dir.path / "probed.jsonl";
        RunResult replay = runSteppe("--headless --replay " + probed.string() + " --trace " + trace.string());
        ASSERT_EQ(replay.exitCode, 0) << replay.output;
        std::vector<Json> values;
        for (const Json& line : linesOf(readAll(trace)))
            if (line["kind"] == "probe") values.push_back(line["value"]);
        // The checks index the values without looking at the size, so the count has to be right
        // before they run.
        ASSERT_EQ(values.size(), s.probes.size());
        if (s.check) s.check(values);
    }
};

// gtest finds this by argument-dependent lookup, so it has to stay in Session's namespace; without
// it a failing row would be printed as raw bytes.
void PrintTo(const Session& session, std::ostream* out) {
    *out << session.name;
}

class Window : public ::testing::TestWithParam<Session> {};

TEST_P(Window, TheSessionDoesWhatItSaysAndReplaysToTheSameTrace) {
    if (!haveVirtualDisplay()) GTEST_SKIP() << "no Xvfb";
    Player player;
    // The data directory lies in this test's own temporary one, so no row starts from another
    // row's saves.
    player.played(GetParam(), "session", player.dir.path / "data");
}

INSTANTIATE_TEST_SUITE_P(Controls, Window, ::testing::ValuesIn(sessions()),
                         [](const auto& info) { return info.param.name; });

// Attack rebound on the controls screen of the menu (the attack row's key cell at (365, 227) of the window),
// then the level in a new run on the same saves.
TEST(WindowRebind, AttackReboundToGWorksAfterARestart) {
    if (!haveVirtualDisplay()) GTEST_SKIP() << "no Xvfb";
    Player runner;
    // Both runs get this directory; the new binding reaches the second one through it alone.
    const fs::path data = runner.dir.path / "data";
    auto click = [](int n, int x, int y) {
        return std::vector<Json>{frame(n, {{"mouseButton", {{"x", x}, {"y", y}, {"down", true}}}}),
                                 frame(n + 1, {{"mouseButton", {{"x", x}, {"y", y}, {"down", false}}}})};
    };
    Session menu{"menu", "--scene Menu --language en", Json::array(), {}, {}, nullptr};
    // The clicks are ten frames apart and each is released after one frame. The third lands on the
    // key cell, and the "g" at frame 40 is the key it then waits for.
    for (auto [n, x, y] : {std::tuple{10, 640, 570}, {20, 640, 600}, {30, 365, 227}})
        for (Json& e : click(n, x, y))
            menu.events.push_back(e);
    for (Json& e : pressOf("g", 40))
        menu.events.push_back(e);
    menu.events.push_back(quitAt(60));
    menu.shows = {R"("kind":"click","object":"ControlsPanelDegistir_attack")",
                  R"("kind":"store","store":"plain","op":"set","key":"Binding_attack","value":"g")"};
    runner.played(menu, "menu", data);

    Session level{"level", "--scene Level1", Json::array(), {R"("kind":"click","object":"Saldir")"},
                  {},      nullptr};
    // The "j" at 20 must now do nothing and the "g" at 40 must strike. If "j" still worked, its
    // click would come before frame 40 and also make the count 2.
    for (Json& e : pressOf("j", 20))
        level.events.push_back(e);
    for (Json& e : pressOf("g", 40))
        level.events.push_back(e);
    level.events.push_back(quitAt(60));
    const std::string trace = runner.played(level, "level", data);
    int clicks = 0;
    for (const Json& line : linesOf(trace))
        if (line["kind"] == "click" && line["object"] == "Saldir") {
            ++clicks;
            EXPECT_GE(line["frame"].get<int>(), 40);
        }
    EXPECT_EQ(clicks, 1);
}

} // namespace
