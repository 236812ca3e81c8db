#include "tests/support/RunSteppe.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace steppe {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits up to `limit` for `text` in the file; the wall time it took, or nothing.
std::optional<double> waitFor(const fs::path& file, const std::string& text, double limit = 20) {
    const Clock::time_point start = Clock::now();
    while (std::chrono::duration<double>(Clock::now() - start).count() < limit) {
        if (readAll(file).find(text) != std::string::npos)
            return std::chrono::duration<double>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

// A scene of one lit box, whose colour each save changes, and a goal a save can break.
std::string scene(const char* colour, int goal) {
    return std::string(R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 2, -6]},
         "components": [{"type": "Camera"}]},
        {"name": "Box", "components": [{"type": "Shape", "kind": "box", "color": )") +
           colour + R"(, "size": [2, 2, 2]}]},
        {"name": "Goal", "components": [{"type": "LevelUp", "GerekliExperience": )" +
           std::to_string(goal) + "}]}]}";
}

TEST(Watch, ASavedSceneLoadsAgainAndABrokenSaveIsShownWhileTheLastGoodOnePlaysOn) {
    if (!haveVirtualDisplay()) GTEST_SKIP() << "no Xvfb";
    TempDir temp;
    const fs::path file = temp.path / "Yard.json", out = temp.path / "out", trace = temp.path / "t.jsonl";
    std::ofstream(file) << scene("[0.8, 0.2, 0.2]", 0);
    const std::string game = std::string(STEPPE_BINARY) + " --scene " + file.string() +
                             " --watch --seconds 12 --data-dir " + temp.path.string() + " --trace " +
                             trace.string();
    std::string command = "(" + onVirtualDisplay(game) + " >" + out.string() + " 2>&1; echo \"exit $?\" >>" +
                          out.string() + ") &";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(waitFor(trace, "\"frame\":30,")) << readAll(out);

    std::ofstream(file) << scene("[0.2, 0.2, 0.8]", 0);
    std::optional<double> reloaded = waitFor(out, "Yard.json loaded again");
    ASSERT_TRUE(reloaded) << readAll(out);
    // The window looks every quarter second; the rest is the machine's load.
    EXPECT_LT(*reloaded, 1.0) << readAll(out);

    std::ofstream(file) << scene("[0.2, 0.8, 0.2]", -1) << ",";
    EXPECT_TRUE(waitFor(out, "Yard.json refused, the last good scene plays on")) << readAll(out);
    ASSERT_TRUE(waitFor(out, "exit ", 30)) << readAll(out);
    const std::string printed = readAll(out);
    EXPECT_NE(printed.find("exit 0"), std::string::npos) << printed;
    EXPECT_NE(printed.find(file.string() + ": line"), std::string::npos) << "the fault, by file and line\n"
                                                                         << printed;
    // Two loads of the scene, the start's and the good save's; the broken one never activated, and the
    // game played on to its end.
    const std::string traced = readAll(trace);
    size_t loads = 0;
    for (size_t at = traced.find("\"op\":\"activate\""); at != std::string::npos;
         at = traced.find("\"op\":\"activate\"", at + 1))
        ++loads;
    EXPECT_EQ(loads, 2u) << traced.substr(0, 2000);
    EXPECT_NE(traced.find("\"frame\":600,"), std::string::npos) << "played on after the broken save";
}

} // namespace
} // namespace steppe
