/*
 * Drives the game as a child process, records the input of one run, replays that recording in a
 * headless run and compares the traces the two runs wrote. The input comes from event lists fed to
 * a windowed run, from real X input typed by xdotool, or from scripts fed to a headless run. The
 * stages depend on each other: input files are written into a TempDir first, then the recording is
 * made, then it is replayed. Other tests check what a recording folder holds, which recordings and
 * replays are refused, and that a copied recording still plays. Tests that need a window are
 * skipped where there is no virtual display.
 */
#include "tests/support/RunSteppe.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace steppe;
namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// child process is started to read it. An existing file is replaced whole, which the
// broken-recording test uses to cut session.json short.
void writeAll(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Only builds a command line; nothing starts until a test hands the result to runBinary.
std::string onDisplay(const std::string& command) {
    return onVirtualDisplay(command);
}

// For the plain case of one game process with arguments. Tests that must run a shell around the
// game, to type into it or kill it, call onDisplay themselves.
std::string windowed(const std::string& arguments) {
    return onDisplay(std::string(STEPPE_BINARY) + " " + arguments);
}

// One windowed session for RoundTrip: the input to feed, the options to add and the proof that the
// input had its effect. An empty list of proofs leaves only the comparison of the two traces.
struct Session {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest allows there; letters and digits will do.
    const char* name;
    // JSON text written unchanged to the file given to --sdl-events. The list must end with a quit
    // event, because RoundTrip passes no --seconds or --frames to stop the window.
    const char* events;
    // Added after --scene Level1 for the window's run only. The replay is not given them again, so
    // whatever they change has to come back from the recording. A relative path here depends on
    // the folder the tests run in.
    const char* arguments;
    // Each in the window's trace, so the session did what it says.
    std::vector<std::string> shows;
};

// Pixels in the window (y down) of Level1's buttons at 1280 x 720: Saldir2 (1020, 630), Saldir (1165, 605),
// Saldir3 (1040, 510), Saldir4 (1160, 460), Duraklat (640, 50), SonrakiBolum (640, 470). Frames are the
// world's: the walks ("w") and the winning presses fall where the level's win script has them.
const Session kSessions[] = {
    {"KeysOnly",
     R"([{"frame": 5, "key": "w"}, {"frame": 40, "key": "w", "down": false},
         {"frame": 41, "key": "d"}, {"frame": 42, "key": "space"}, {"frame": 44, "key": "space", "down": false},
         {"frame": 60, "key": "d", "down": false}, {"frame": 61, "key": "f3"}, {"frame": 62, "key": "f3", "down": false},
         {"frame": 90, "quit": true}])",
     "",
     {}},
    {"MouseClicksOnHudButtons",
     R"([{"frame": 30, "mouseMotion": {"x": 1020, "y": 630, "xrel": 4, "yrel": -2}},
         {"frame": 31, "mouseButton": {"x": 1020, "y": 630, "down": true}},
         {"frame": 33, "mouseButton": {"x": 1020, "y": 630, "down": false}},
         {"frame": 60, "mouseMotion": {"x": 1165, "y": 605}},
         {"frame": 61, "mouseButton": {"x": 1165, "y": 605, "down": true}},
         {"frame": 63, "mouseButton": {"x": 1165, "y": 605, "down": false}},
         {"frame": 100, "quit": true}])",
     "",
     {R"("kind":"click","object":"Saldir2")", R"("kind":"click","object":"Saldir")"}},
    {"TouchDrag",
     R"([{"frame": 10, "finger": {"phase": "down", "x": 0.12, "y": 0.8, "id": 41}},
         {"frame": 12, "finger": {"phase": "motion", "x": 0.16, "y": 0.74, "id": 41}},
         {"frame": 14, "finger": {"phase": "motion", "x": 0.2, "y": 0.7, "id": 41}},
         {"frame": 30, "finger": {"phase": "up", "x": 0.2, "y": 0.7, "id": 41}},
         {"frame": 50, "quit": true}])",
     "",
     {}},
    {"GamepadStickAndButtonFive",
     R"([{"frame": 10, "controllerAxis": {"axis": "leftx", "value": 30000}},
         {"frame": 11, "controllerAxis": {"axis": "lefty", "value": -20000}},
         {"frame": 20, "controllerButton": {"button": 5, "down": true}},
         {"frame": 24, "controllerButton": {"button": 5, "down": false}},
         {"frame": 40, "controllerAxis": {"axis": "leftx", "value": 0}},
         {"frame": 60, "quit": true}])",
     "",
     {}},
    {"WindowResizedMidSession",
     R"([{"frame": 20, "resize": {"width": 1000, "height": 600}},
         {"frame": 50, "mouseMotion": {"x": 500, "y": 40}},
         {"frame": 51, "mouseButton": {"x": 500, "y": 40, "down": true}},
         {"frame": 53, "mouseButton": {"x": 500, "y": 40, "down": false}},
         {"frame": 80, "quit": true}])",
     "",
     {}},
    {"PauseAndResume",
     R"([{"frame": 20, "mouseMotion": {"x": 640, "y": 50}},
         {"frame": 21, "mouseButton": {"x": 640, "y": 50, "down": true}},
         {"frame": 23, "mouseButton": {"x": 640, "y": 50, "down": false}},
         {"frame": 60, "mouseButton": {"x": 640, "y": 50, "down": true}},
         {"frame": 62, "mouseButton": {"x": 640, "y": 50, "down": false}},
         {"frame": 90, "quit": true}])",
     "",
     {R"("kind":"click","object":"Duraklat")", R"("kind":"timescale","value":0.0)"}},
    {"LevelWonAndTheNextLoadedBehindTheLoadingScreen",
     R"([{"frame": 30, "key": "w"},
         {"frame": 450, "key": "w", "down": false},
         {"frame": 540, "mouseMotion": {"x": 1020, "y": 630}},
         {"frame": 540, "mouseButton": {"x": 1020, "y": 630, "down": true}},
         {"frame": 542, "mouseButton": {"x": 1020, "y": 630, "down": false}},
         {"frame": 600, "mouseMotion": {"x": 1040, "y": 510}},
         {"frame": 600, "mouseButton": {"x": 1040, "y": 510, "down": true}},
         {"frame": 602, "mouseButton": {"x": 1040, "y": 510, "down": false}},
         {"frame": 660, "mouseMotion": {"x": 1160, "y": 460}},
         {"frame": 660, "mouseButton": {"x": 1160, "y": 460, "down": true}},
         {"frame": 662, "mouseButton": {"x": 1160, "y": 460, "down": false}},
         {"frame": 720, "mouseMotion": {"x": 1165, "y": 605}},
         {"frame": 720, "mouseButton": {"x": 1165, "y": 605, "down": true}},
         {"frame": 722, "mouseButton": {"x": 1165, "y": 605, "down": false}},
         {"frame": 780, "key": "w"},
         {"frame": 1290, "key": "w", "down": false},
         {"frame": 1380, "mouseMotion": {"x": 1020, "y": 630}},
         {"frame": 1380, "mouseButton": {"x": 1020, "y": 630, "down": true}},
         {"frame": 1382, "mouseButton": {"x": 1020, "y": 630, "down": false}},
         {"frame": 1440, "mouseMotion": {"x": 1040, "y": 510}},
         {"frame": 1440, "mouseButton": {"x": 1040, "y": 510, "down": true}},
         {"frame": 1442, "mouseButton": {"x": 1040, "y": 510, "down": false}},
         {"frame": 1500, "mouseMotion": {"x": 1160, "y": 460}},
         {"frame": 1500, "mouseButton": {"x": 1160, "y": 460, "down": true}},
         {"frame": 1502, "mouseButton": {"x": 1160, "y": 460, "down": false}},
         {"frame": 1560, "mouseMotion": {"x": 1165, "y": 605}},
         {"frame": 1560, "mouseButton": {"x": 1165, "y": 605, "down": true}},
         {"frame": 1562, "mouseButton": {"x": 1165, "y": 605, "down": false}},
         {"frame": 1680, "key": "w"},
         {"frame": 2250, "key": "w", "down": false},
         {"frame": 2340, "mouseMotion": {"x": 1020, "y": 630}},
         {"frame": 2340, "mouseButton": {"x": 1020, "y": 630, "down": true}},
         {"frame": 2342, "mouseButton": {"x": 1020, "y": 630, "down": false}},
         {"frame": 2400, "mouseMotion": {"x": 1040, "y": 510}},
         {"frame": 2400, "mouseButton": {"x": 1040, "y": 510, "down": true}},
         {"frame": 2402, "mouseButton": {"x": 1040, "y": 510, "down": false}},
         {"frame": 2460, "mouseMotion": {"x": 1160, "y": 460}},
         {"frame": 2460, "mouseButton": {"x": 1160, "y": 460, "down": true}},
         {"frame": 2462, "mouseButton": {"x": 1160, "y": 460, "down": false}},
         {"frame": 2520, "mouseMotion": {"x": 1165, "y": 605}},
         {"frame": 2520, "mouseButton": {"x": 1165, "y": 605, "down": true}},
         {"frame": 2522, "mouseButton": {"x": 1165, "y": 605, "down": false}},
         {"frame": 2640, "mouseMotion": {"x": 640, "y": 470}},
         {"frame": 2640, "mouseButton": {"x": 640, "y": 470, "down": true}},
         {"frame": 2642, "mouseButton": {"x": 640, "y": 470, "down": false}},
         {"frame": 2900, "quit": true}])",
     "--scenes tests/fixtures/flow",
     {R"("kind":"analytics","name":"Level1Completed")",
      R"("kind":"scene","op":"activate","name":"Level2","async":true)"}},
};

// GoogleTest finds this by the type's namespace and prints the session's name for a failing
// parameter, where it would otherwise fall back to dumping the struct's bytes.
void PrintTo(const Session& session, std::ostream* out) {
    *out << session.name;
}

// GoogleTest builds a new fixture for each parameter, so every session has its own folder and
// starts without the saves or recordings of another.
class RoundTrip : public ::testing::TestWithParam<Session> {
protected:
    TempDir dir;
};

// Plays one session in a window and then replays it with nothing but the recording folder: no
// scene, event list, data folder or extra options. Anything the replay needs beyond the installed
// content must therefore have been recorded, or the traces part.
TEST_P(RoundTrip, TheWindowsTraceIsTheReplays) {
    if (!haveVirtualDisplay()) GTEST_SKIP() << "no Xvfb";
    const Session& session = GetParam();
    writeAll(dir.path / "events.json", session.events);
    const fs::path w = dir.path / "w.jsonl", r = dir.path / "r.jsonl", recording = dir.path / "rec";
    // The data folder is inside the test's own TempDir, so the session cannot pick up stores saved
    // by an earlier run. Naming the folder with --record lets the test find it without searching.
    RunResult window = runBinary(windowed("--scene Level1 " + std::string(session.arguments) +
                                          " --data-dir " + (dir.path / "data").string() + " --sdl-events " +
                                          (dir.path / "events.json").string() + " --trace " + w.string() +
                                          " --record " + recording.string()),
                                 "");
    // An assertion rather than an expectation: after a failed window run the recording may be
    // incomplete, and the replay's failure would only hide the first cause.
    ASSERT_EQ(window.exitCode, 0) << window.output;
    RunResult replay = runSteppe("--headless --replay " + recording.string() + " --trace " + r.string());
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    const std::string traceW = readAll(w), traceR = readAll(r);
    // Two empty traces would compare equal, so an empty one has to fail by itself.
    EXPECT_FALSE(traceW.empty());
    // The whole text is compared, so a difference in a value, a frame number or the order of lines
    // fails. The recorded input is printed with it, to show whether the input or the simulation
    // went astray.
    EXPECT_EQ(traceW, traceR) << readAll(recording / "input.json");
    // Equal traces alone would also pass if a click had missed its button in both runs. Looking
    // for the expected lines, such as the click on Duraklat, catches a layout change that moves a
    // button away from the listed pixels.
    for (const std::string& shown : session.shows)
        EXPECT_NE(traceW.find(shown), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(Level1, RoundTrip, ::testing::ValuesIn(kSessions),
                         [](const auto& info) { return std::string(info.param.name); });

// Keeps the lines whose frame is at most lastFrame, in their order. With frames 1, 2, 2, 3 and a
// limit of 2 it keeps three lines. Every line must be whole JSON with a frame number: parse throws
// on a line cut short, which fails the calling test.
std::vector<std::string> linesUpTo(const std::string& trace, int lastFrame) {
    std::vector<std::string> kept;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (nlohmann::json::parse(line)["frame"].get<int>() <= lastFrame) kept.push_back(line);
    return kept;
}

// Takes the frame of the last line, not the highest one, so it relies on the trace being in frame
// order. An empty trace gives 0, which the killed-session test then rejects as too early.
int lastFrameOf(const std::string& trace) {
    std::istringstream in(trace);
    int last = 0;
    for (std::string line; std::getline(in, line);)
        last = nlohmann::json::parse(line)["frame"].get<int>();
    return last;
}

// Shares the display check and the folders of the tests that make their own windowed command
// lines.
class Recording : public ::testing::Test {
protected:
    // A skip raised in SetUp keeps the test's body from running, so the tests below need no check
    // of their own.
    void SetUp() override {
        if (!haveVirtualDisplay()) GTEST_SKIP() << "no Xvfb";
    }
    TempDir dir;
    // Gives the path only and creates nothing; a test that needs the folder before the window runs
    // must make it.
    fs::path data() const { return dir.path / "data"; }
};

// xdotool types and clicks into the window at wall-clock moments: where they land differs from run to run.
TEST_F(Recording, RealXInputReplaysToTheSameTrace) {
    // command -v is a shell builtin, which works here because std::system runs its text through
    // the shell. A nonzero status means the tool is not installed.
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    const fs::path w = dir.path / "w.jsonl", r = dir.path / "r.jsonl", recording = dir.path / "rec";
    // No quit event is sent to this window, so --seconds 5 is what ends it.
    const std::string game = std::string(STEPPE_BINARY) + " --scene Level1 --seconds 5 --data-dir " +
                             data().string() + " --trace " + w.string() + " --record " + recording.string();
    // The search waits until a window named Steppe exists, then gives it the focus so that the
    // keys go there. The text is later placed between single quotes for sh -c, so it must not
    // contain a single quote itself.
    const std::string typing =
        "xdotool search --sync --name Steppe windowfocus --sync; "
        "xdotool keydown w; sleep 0.4; xdotool keyup w; xdotool key space; "
        "xdotool mousemove 640 50 click 1; sleep 0.5; xdotool mousemove 1020 630 click 1; "
        "xdotool mousemove 640 50 click 1";
    // The game runs in the background while the same shell types into it. The closing wait holds
    // the shell until the game has ended, so the trace and the recording are finished before they
    // are read.
    RunResult window = runBinary(onDisplay("sh -c '" + game + " & sleep 1; " + typing + "; wait'"), "");
    ASSERT_EQ(window.exitCode, 0) << window.output;
    // Shows that the typed key got as far as the recording. Had xdotool reached no window, two
    // idle runs could still have matched.
    const std::string input = readAll(recording / "input.json");
    EXPECT_NE(input.find(R"("keyDown":"w")"), std::string::npos) << input;
    RunResult replay = runSteppe("--headless --replay " + recording.string() + " --trace " + r.string());
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_EQ(readAll(w), readAll(r));
    EXPECT_NE(readAll(w).find(R"("kind":"click","object":"Duraklat")"), std::string::npos);
}

// Trace and recording are flushed at every frame's end, so what a killed session left replays as it went.
TEST_F(Recording, ASessionKilledOutrightReplaysToItsLastCompleteFrame) {
    // Builds presses and releases of one key at frames 10, 30, 50 and so on to 1190. The remainder
    // by 40 picks which: 10 and 50 leave 10 and press, 30 and 70 leave 30 and release. The comma
    // goes before every entry but the first. There is no quit event, since the session is to be
    // killed.
    std::string events = "[";
    for (int frame = 10; frame < 1200; frame += 20)
        events += std::string(frame > 10 ? "," : "") + "{\"frame\": " + std::to_string(frame) +
                  ", \"key\": \"d\", \"down\": " + (frame % 40 == 10 ? "true" : "false") + "}";
    writeAll(dir.path / "events.json", events + "]");
    const fs::path w = dir.path / "w.jsonl", r = dir.path / "r.jsonl", recording = dir.path / "rec";
    const std::string game = std::string(STEPPE_BINARY) + " --scene Level1 --data-dir " + data().string() +
                             " --sdl-events " + (dir.path / "events.json").string() + " --trace " +
                             w.string() + " --record " + recording.string();
    // Killed once it has played past frame 80 (or after 60 s), however slowly the machine (or a sanitizer
    // build) runs it.
    const std::string pastFrame80 = "grep -q \"frame.:[89][0-9],\" " + w.string();
    // The shell keeps the game's process id and polls the trace every 0.2 s, at most 300 times,
    // which makes the 60 s. The pattern's dot stands for the closing quote of the name, which
    // would be awkward inside these nested quotes, and its comma limits the match to frames 80 to
    // 99. KILL cannot be caught, so the game gets no chance to finish its files.
    runBinary(onDisplay("sh -c '" + game + " & pid=$!; n=0; until " + pastFrame80 +
                        " || [ $n -ge 300 ]; do sleep 0.2; n=$((n+1)); done; kill -KILL $pid; wait'"),
              "");
    RunResult replay = runSteppe("--headless --replay " + recording.string() + " --trace " + r.string());
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    const std::string traceW = readAll(w), traceR = readAll(r);
    // The replay's end sets the limit of the comparison. The trace and the recording are separate
    // files, so the kill may leave the window's trace further on than its recording; the reverse,
    // a replay beyond the trace, fails.
    const int last = lastFrameOf(traceR);
    // The kill normally comes after frame 80, so 60 leaves some room while still refusing a replay
    // that stopped near the start.
    EXPECT_GT(last, 60);
    EXPECT_GE(lastFrameOf(traceW), last);
    EXPECT_EQ(linesUpTo(traceW, last), linesUpTo(traceR, last));
}

// Works through one recording made without --record: where it lands, its file modes and contents,
// then two replays that must be refused. The order matters, because the last step damages
// session.json.
TEST_F(Recording, TheWindowRecordsPrivatelyWithoutTheKeyAndRefusesABrokenRecording) {
    fs::create_directories(data());
    // Puts a value in each of the two stores before the window opens, so that the recording has
    // something from both to carry.
    ASSERT_EQ(runSteppe("store --data-dir " + data().string() + " set guarded CurrentMoney 250").exitCode, 0);
    ASSERT_EQ(runSteppe("store --data-dir " + data().string() + " set plain Volume 0.5").exitCode, 0);
    writeAll(dir.path / "events.json", R"([{"frame": 5, "key": "w"}, {"frame": 30, "quit": true}])");
    // Without --record the window chooses the folder itself, under recordings in the data folder.
    RunResult window = runBinary(windowed("--scene Level1 --data-dir " + data().string() + " --sdl-events " +
                                          (dir.path / "events.json").string()),
                                 "");
    ASSERT_EQ(window.exitCode, 0) << window.output;

    std::vector<fs::path> recordings;
    for (const auto& entry : fs::directory_iterator(data() / "recordings"))
        recordings.push_back(entry.path());
    // One window was run, so there must be one folder; the assertion also guards the index below.
    ASSERT_EQ(recordings.size(), 1u);
    const fs::path recording = recordings[0];
    const std::string key = readAll(data() / "install.key");
    // Searching for an empty string succeeds at position 0 of any text, so an empty key would make
    // every search below fail with a misleading message.
    ASSERT_FALSE(key.empty());
    for (const char* name : {"input.json", "session.json", "stores.json"}) {
        struct stat info {};
        ASSERT_EQ(::stat((recording / name).c_str(), &info), 0) << name;
        // The mask drops the file type bits that st_mode also holds. What is left must be 0600:
        // read and write for the owner, nothing for group or others.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
        EXPECT_EQ(readAll(recording / name).find(key), std::string::npos) << name << " holds the key";
    }
    const std::string stores = readAll(recording / "stores.json");
    EXPECT_NE(stores.find("\"CurrentMoney\""), std::string::npos) << stores;
    EXPECT_NE(stores.find("\"Volume\""), std::string::npos) << stores;

    // The version command prints the bare version and a newline, so the newline is added to the
    // recorded value before comparing. The seed is 1 although the window was given none.
    const nlohmann::json session = nlohmann::json::parse(readAll(recording / "session.json"));
    RunResult version = runSteppe("--version");
    EXPECT_EQ(version.output, session["version"].get<std::string>() + "\n");
    EXPECT_EQ(session["seed"], 1);

    // A replay takes its seed from the recording, so giving another one is refused with exit code
    // 2 and a message that names the option.
    RunResult replay = runSteppe("--headless --replay " + recording.string() + " --seed 2");
    EXPECT_EQ(replay.exitCode, 2) << replay.output;
    EXPECT_NE(replay.output.find("--seed"), std::string::npos) << replay.output;

    // Half of a JSON object is never valid, since its closing brace is gone. The replay must stop
    // with exit code 2 and name the file it could not read.
    const std::string whole = readAll(recording / "session.json");
    writeAll(recording / "session.json", whole.substr(0, whole.size() / 2));
    replay = runSteppe("--headless --replay " + recording.string());
    EXPECT_EQ(replay.exitCode, 2) << replay.output;
    EXPECT_NE(replay.output.find("session.json"), std::string::npos) << replay.output;
}

// A stand-in for the bot: a headless run fed presses at the buttons' places, the axes and keys, recorded and
// replayed without its script.
TEST(HeadlessRecording, WhatAScriptFedTheInputLayerReplaysWithoutTheScript) {
    TempDir dir;
    // Touches in a script count y from the bottom, unlike window pixels: at a height of 720, y 90
    // is pixel row 630 (Saldir2) and y 210 is row 510 (Saldir3). Only the second pair names a
    // finger, so both forms pass through the recording.
    writeAll(dir.path / "plays.json", R"([
        {"at": 0.5, "axis": {"Horizontal": 1, "Vertical": 0.5}}, {"at": 0.6, "keyDown": "left shift"},
        {"at": 1.0, "axis": {"Horizontal": 0}}, {"at": 1.1, "keyUp": "left shift"},
        {"at": 3.0, "touch": {"phase": "began", "x": 1020, "y": 90}},
        {"at": 3.0, "touch": {"phase": "ended", "x": 1020, "y": 90}},
        {"at": 4.0, "touch": {"phase": "began", "x": 1040, "y": 210, "finger": 1}},
        {"at": 4.0, "touch": {"phase": "ended", "x": 1040, "y": 210, "finger": 1}}])");
    const fs::path a = dir.path / "a.jsonl", b = dir.path / "b.jsonl", recording = dir.path / "rec";
    RunResult played =
        runSteppe("--headless --scene Level1 --seconds 6 --input " + (dir.path / "plays.json").string() +
                  " --trace " + a.string() + " --record " + recording.string());
    ASSERT_EQ(played.exitCode, 0) << played.output;
    RunResult replay = runSteppe("--headless --replay " + recording.string() + " --trace " + b.string());
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_EQ(readAll(a), readAll(b));
    // Proves that the touch naming finger 1 hit its button, so the equal traces are not those of
    // two runs in which nothing was pressed.
    EXPECT_NE(readAll(a).find(R"("kind":"click","object":"Saldir3")"), std::string::npos);
}

// The last step's time of a script, so each runs just past its end.
double lastStep(const fs::path& script) {
    // Takes the highest time, so the steps need not be in order. A step without a time counts as
    // 0, and so does an empty script.
    double last = 0;
    for (const auto& step : nlohmann::json::parse(readAll(script)))
        last = std::max(last, step.value("at", 0.0));
    return last;
}

// Every step a script can hold reaches the recording as a player's input, so each script the game and its
// tests ship replays to its own trace.
TEST(HeadlessRecording, EveryShippedScriptReplaysFromItsRecording) {
    const fs::path source = STEPPE_SOURCE_DIR;
    // The scripts that play elsewhere than Level1 at 1280 x 720.
    const std::map<std::string, std::string> arguments = {
        {"boss-win.json", "--scene BossTest"},
        {"level1-joystick-1920.json", "--scene Level1 --width 1920 --height 1080"},
    };
    // Counts the scripts replayed, because two empty folders would otherwise let the test pass
    // without checking anything.
    int played = 0;
    for (const char* folder : {"content/scripts", "tests/levels/scripts"}) {
        // Every entry directly in the folder is taken for a script and parsed, so any other kind
        // of file placed there breaks this test.
        for (const auto& entry : fs::directory_iterator(source / folder)) {
            const std::string name = entry.path().filename().string();
            TempDir dir;
            const fs::path a = dir.path / "a.jsonl", b = dir.path / "b.jsonl", recording = dir.path / "rec";
            auto given = arguments.find(name);
            // A script missing from the map plays in Level1. The run lasts 2 s beyond the last
            // step, so a script ending at 22.5 is given --seconds 24.500000 and the effects of its
            // last step still reach the trace.
            RunResult made = runSteppe(
                "--headless " + (given == arguments.end() ? std::string("--scene Level1") : given->second) +
                " --seconds " + std::to_string(lastStep(entry.path()) + 2) + " --input " +
                entry.path().string() + " --trace " + a.string() + " --record " + recording.string());
            ASSERT_EQ(made.exitCode, 0) << name << "\n" << made.output;
            RunResult replay =
                runSteppe("--headless --replay " + recording.string() + " --trace " + b.string());
            ASSERT_EQ(replay.exitCode, 0) << name << "\n" << replay.output;
            EXPECT_EQ(readAll(a), readAll(b)) << name;
            ++played;
        }
    }
    EXPECT_GT(played, 0);
}

// Runs the same script twice. Without --record it must succeed, which shows that only the
// recording is refused, with exit code 3.
TEST(HeadlessRecording, AStepNoPlayerCouldMakeRefusesTheRecordingNamingIt) {
    TempDir dir;
    // The pause panel covers the strike button: the script's click reaches it by name, a player's press
    // cannot.
    writeAll(dir.path / "covered.json", R"([{"at": 1, "click": "Duraklat"}, {"at": 2, "click": "Saldir2"}])");
    const std::string script =
        " --headless --scene Level1 --seconds 3 --input " + (dir.path / "covered.json").string();
    EXPECT_EQ(runSteppe(script).exitCode, 0);
    RunResult made = runSteppe(script + " --record " + (dir.path / "rec").string());
    EXPECT_EQ(made.exitCode, 3) << made.output;
    // Steps are counted from 0, so step 1 is the second one, the click on Saldir2. Its time is
    // printed as 2.0 although the script says 2.
    EXPECT_NE(made.output.find("step 1 (at 2.0, click \"Saldir2\"): cannot be recorded"), std::string::npos)
        << made.output;
    EXPECT_NE(made.output.find("\"PauseMenuPanel\""), std::string::npos) << made.output;
}

// A recording names the content by its place in the install, so it replays from another folder and against
// content that lives elsewhere.
TEST(HeadlessRecording, ARecordingMovedToAnotherFolderAndContentReplaysTheSame) {
    // The recording is copied, not moved, and both replays read the copy. Trace a, from the run
    // that made the recording, is the reference for both.
    const fs::path source = STEPPE_SOURCE_DIR;
    TempDir dir;
    const fs::path a = dir.path / "a.jsonl", b = dir.path / "b.jsonl", c = dir.path / "c.jsonl";
    RunResult made = runSteppe("--headless --scene Level1 --seconds 25 --input " +
                               (source / "content/scripts/level1-win.json").string() + " --trace " +
                               a.string() + " --record " + (dir.path / "rec").string());
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::string session = readAll(dir.path / "rec" / "session.json");
    // The content folder must be stored as a relative name; the next check makes sure that the
    // source folder's full path appears nowhere in the file.
    EXPECT_NE(session.find(R"("content": "content")"), std::string::npos) << session;
    EXPECT_EQ(session.find(source.string()), std::string::npos) << "no path of this machine: " << session;

    fs::create_directories(dir.path / "elsewhere");
    fs::create_directories(dir.path / "other");
    // Without the recursive option, copy would take only the files at the top and leave out
    // subfolders, which matters most for the content tree below.
    fs::copy(dir.path / "rec", dir.path / "elsewhere" / "rec", fs::copy_options::recursive);
    fs::copy(source / "content", dir.path / "other" / "content", fs::copy_options::recursive);
    RunResult moved = runSteppe("--headless --replay " + (dir.path / "elsewhere" / "rec").string() +
                                " --trace " + b.string());
    ASSERT_EQ(moved.exitCode, 0) << moved.output;
    EXPECT_EQ(readAll(a), readAll(b));
    // The --content option overrides the recorded place, so this run reads the copied tree and
    // must still give the same trace.
    RunResult otherContent =
        runSteppe("--headless --replay " + (dir.path / "elsewhere" / "rec").string() + " --content " +
                  (dir.path / "other" / "content").string() + " --trace " + c.string());
    ASSERT_EQ(otherContent.exitCode, 0) << otherContent.output;
    EXPECT_EQ(readAll(a), readAll(c));
}

} // namespace
