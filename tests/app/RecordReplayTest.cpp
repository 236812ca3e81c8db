#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace steppe;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeAll(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

bool haveVirtualDisplay() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// The game in a window on a virtual display with Mesa's software OpenGL; `inside` runs beside it there.
std::string onDisplay(const std::string& command) {
    return "xvfb-run -a -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy " +
           command;
}

std::string windowed(const std::string& arguments) {
    return onDisplay(std::string(STEPPE_BINARY) + " " + arguments);
}

struct Session {
    const char* name;
    const char* events;
    // Each in the window's trace, so the session did what it says.
    std::vector<std::string> shows;
};

// Pixels in the window (y down) of Level1's buttons at 1280 x 720: Saldir2 (1020, 630), Saldir (1165, 605),
// Duraklat (640, 50).
const Session kSessions[] = {
    {"KeysOnly",
     R"([{"frame": 5, "key": "w"}, {"frame": 40, "key": "w", "down": false},
         {"frame": 41, "key": "d"}, {"frame": 42, "key": "space"}, {"frame": 44, "key": "space", "down": false},
         {"frame": 60, "key": "d", "down": false}, {"frame": 61, "key": "f3"}, {"frame": 62, "key": "f3", "down": false},
         {"frame": 90, "quit": true}])",
     {}},
    {"MouseClicksOnHudButtons",
     R"([{"frame": 30, "mouseMotion": {"x": 1020, "y": 630, "xrel": 4, "yrel": -2}},
         {"frame": 31, "mouseButton": {"x": 1020, "y": 630, "down": true}},
         {"frame": 33, "mouseButton": {"x": 1020, "y": 630, "down": false}},
         {"frame": 60, "mouseMotion": {"x": 1165, "y": 605}},
         {"frame": 61, "mouseButton": {"x": 1165, "y": 605, "down": true}},
         {"frame": 63, "mouseButton": {"x": 1165, "y": 605, "down": false}},
         {"frame": 100, "quit": true}])",
     {R"("kind":"click","object":"Saldir2")", R"("kind":"click","object":"Saldir")"}},
    {"TouchDrag",
     R"([{"frame": 10, "finger": {"phase": "down", "x": 0.12, "y": 0.8, "id": 41}},
         {"frame": 12, "finger": {"phase": "motion", "x": 0.16, "y": 0.74, "id": 41}},
         {"frame": 14, "finger": {"phase": "motion", "x": 0.2, "y": 0.7, "id": 41}},
         {"frame": 30, "finger": {"phase": "up", "x": 0.2, "y": 0.7, "id": 41}},
         {"frame": 50, "quit": true}])",
     {}},
    {"GamepadStickAndButtonFive",
     R"([{"frame": 10, "controllerAxis": {"axis": "leftx", "value": 30000}},
         {"frame": 11, "controllerAxis": {"axis": "lefty", "value": -20000}},
         {"frame": 20, "controllerButton": {"button": 5, "down": true}},
         {"frame": 24, "controllerButton": {"button": 5, "down": false}},
         {"frame": 40, "controllerAxis": {"axis": "leftx", "value": 0}},
         {"frame": 60, "quit": true}])",
     {}},
    {"WindowResizedMidSession",
     R"([{"frame": 20, "resize": {"width": 1000, "height": 600}},
         {"frame": 50, "mouseMotion": {"x": 500, "y": 40}},
         {"frame": 51, "mouseButton": {"x": 500, "y": 40, "down": true}},
         {"frame": 53, "mouseButton": {"x": 500, "y": 40, "down": false}},
         {"frame": 80, "quit": true}])",
     {}},
    {"PauseAndResume",
     R"([{"frame": 20, "mouseMotion": {"x": 640, "y": 50}},
         {"frame": 21, "mouseButton": {"x": 640, "y": 50, "down": true}},
         {"frame": 23, "mouseButton": {"x": 640, "y": 50, "down": false}},
         {"frame": 60, "mouseButton": {"x": 640, "y": 50, "down": true}},
         {"frame": 62, "mouseButton": {"x": 640, "y": 50, "down": false}},
         {"frame": 90, "quit": true}])",
     {R"("kind":"click","object":"Duraklat")", R"("kind":"timescale","value":0.0)"}},
};

class RoundTrip : public ::testing::TestWithParam<Session> {
protected:
    TempDir dir;
};

TEST_P(RoundTrip, TheWindowsTraceIsTheReplays) {
    if (!haveVirtualDisplay()) GTEST_SKIP() << "no xvfb-run";
    const Session& session = GetParam();
    writeAll(dir.path / "events.json", session.events);
    const fs::path w = dir.path / "w.jsonl", r = dir.path / "r.jsonl", recording = dir.path / "rec";
    RunResult window = runBinary(windowed("--scene Level1 --data-dir " + (dir.path / "data").string() +
                                          " --sdl-events " + (dir.path / "events.json").string() +
                                          " --trace " + w.string() + " --record " + recording.string()),
                                 "");
    ASSERT_EQ(window.exitCode, 0) << window.output;
    RunResult replay = runSteppe("--headless --replay " + recording.string() + " --trace " + r.string());
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    const std::string traceW = readAll(w), traceR = readAll(r);
    EXPECT_FALSE(traceW.empty());
    EXPECT_EQ(traceW, traceR) << readAll(recording / "input.json");
    for (const std::string& shown : session.shows)
        EXPECT_NE(traceW.find(shown), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(Level1, RoundTrip, ::testing::ValuesIn(kSessions),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
