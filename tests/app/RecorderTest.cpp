/*
 * Checks two contracts of the recorder against the script reader: a time written as text must come
 * back to the same frame, and the recordings folder must stay capped. It also pins down which key
 * names a script accepts. The tests share no state, and the folders are made in a temporary
 * directory.
 */
#include "app/Recorder.h"
#include "app/InputScript.h"
#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace steppe;
namespace fs = std::filesystem;

namespace {

struct Landing {
    long long frame;
    double fps;
};

} // namespace

// A step's time, written and read back, lands in the frame it was fed in: the sum of the same frame times.
TEST(RecorderTest, AStepsTimeReadsBackIntoItsOwnFrame) {
    for (const Landing c : {Landing{1, 60},
                            {59, 60},
                            {60, 60},
                            {12345, 60},
                            {1000000, 60},
                            {1, 30},
                            {59, 30},
                            {60, 30},
                            {12345, 30},
                            {1000000, 30}}) {
        const double dt = 1.0 / c.fps;
        // Frame times are summed one by one instead of multiplied as frame * dt, because rounding
        // builds up differently in the two and a million additions show it.
        double before = 0, at = 0;
        for (long long frame = 1; frame <= c.frame; ++frame) {
            before = at;
            at += dt;
        }
        nlohmann::ordered_json document =
            nlohmann::ordered_json::parse("[{\"at\": " + Recorder::timeText(at) + ", \"keyDown\": \"w\"}]");
        InputScript script = InputScript::parse(document, "recorded");
        ASSERT_EQ(script.steps.size(), 1u);
        // The comparison is exact, so timeText must write enough digits for the double to survive
        // the round trip.
        EXPECT_EQ(script.steps[0].at, at) << c.frame << " at " << c.fps;
        // The rule a step applies by: the first frame whose unscaled time reaches it.
        EXPECT_FALSE(script.steps[0].at <= before + 1e-9) << c.frame << " at " << c.fps;
        EXPECT_TRUE(script.steps[0].at <= at + 1e-9);
    }
}

TEST(RecorderTest, OnlyTheNewestTwentyRecordingsAreKept) {
    TempDir data;
    std::vector<fs::path> made;
    // One folder more than the cap, so a single removal is expected. The folders are made back to
    // back and still need distinct names, or fewer than 20 would be left.
    for (int i = 0; i < 21; ++i)
        made.push_back(Recorder::newFolder(data.path));
    std::set<fs::path> left;
    for (const auto& entry : fs::directory_iterator(data.path / "recordings"))
        left.insert(entry.path());
    EXPECT_EQ(left.size(), 20u);
    EXPECT_FALSE(left.contains(made.front())) << "the oldest goes";
    EXPECT_TRUE(left.contains(made.back()));
    // The second folder still being there shows that pruning stopped after one.
    EXPECT_TRUE(left.contains(made[1]));
}

TEST(RecorderTest, KeyStepsTakeEveryNameTheWindowPresses) {
    // Names are case-sensitive both ways: "w" and "Jump" pass while "W" and "jump" fail. A
    // joystick number may not carry a leading zero.
    for (const char* name : {"w", "space", "f3", "left shift", "escape", "return", "e", "Jump",
                             "joystick button 0", "joystick button 5"})
        EXPECT_TRUE(InputScript::isKeyName(name)) << name;
    for (const char* name :
         {"W", "Space", "jump", "joystick button 99", "joystick button 05", "", "no such key"})
        EXPECT_FALSE(InputScript::isKeyName(name)) << name;
}
