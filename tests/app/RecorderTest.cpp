/*
 * Tests the recorder's parts directly and, for the folder rules, through whole runs of the game.
 * One group checks that the text form of a step's time and the key names agree with what
 * InputScript reads. The other checks which folders newFolder creates, keeps, sets aside or
 * removes, and which folders --record accepts. These tests work on real folders and links inside a
 * TempDir, and several depend on the order in which those are made.
 */
#include "app/Recorder.h"
#include "app/InputScript.h"
#include "tests/support/RunSteppe.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

using namespace steppe;
namespace fs = std::filesystem;

namespace {

// A frame number, counted from 1, and the rate whose frame times are added up to reach it.
struct Landing {
    long long frame;
    double fps;
};

} // namespace

// A step's time, written and read back, lands in the frame it was fed in: the sum of the same frame times.
TEST(RecorderTest, AStepsTimeReadsBackIntoItsOwnFrame) {
    // Neither 1/60 nor 1/30 is exact in binary, so the rounding errors of the sum grow with the
    // frame number. The case of a million frames gives them the most room to push a step into a
    // neighbouring frame.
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
        double before = 0, at = 0;
        // Adds the frame times one by one, since a single multiplication could round differently.
        // It ends with the frame's own time in at and the previous frame's in before: for frame 60
        // at 60 fps, about 1.0 and 0.983.
        for (long long frame = 1; frame <= c.frame; ++frame) {
            before = at;
            at += dt;
        }
        nlohmann::ordered_json document =
            nlohmann::ordered_json::parse("[{\"at\": " + Recorder::timeText(at) + ", \"keyDown\": \"w\"}]");
        InputScript script = InputScript::parse(document, "recorded");
        ASSERT_EQ(script.steps.size(), 1u);
        // Exact equality is meant: the text must carry enough digits to give back the very same
        // double.
        EXPECT_EQ(script.steps[0].at, at) << c.frame << " at " << c.fps;
        // The rule a step applies by: the first frame whose unscaled time reaches it.
        EXPECT_FALSE(script.steps[0].at <= before + 1e-9) << c.frame << " at " << c.fps;
        EXPECT_TRUE(script.steps[0].at <= at + 1e-9);
    }
}

// Makes one folder more than the limit, so exactly the first must go. Checking made[1] as well
// shows that the cut falls right after the oldest. The folders are made in a tight loop, so their
// order must hold even for calls that follow at once.
TEST(RecorderTest, OnlyTheNewestTwentyRecordingsAreKept) {
    TempDir data;
    std::vector<fs::path> made;
    for (int i = 0; i < 21; ++i)
        made.push_back(Recorder::newFolder(data.path));
    std::set<fs::path> left;
    for (const auto& entry : fs::directory_iterator(data.path / "recordings"))
        left.insert(entry.path());
    EXPECT_EQ(left.size(), 20u);
    EXPECT_FALSE(left.contains(made.front())) << "the oldest goes";
    EXPECT_TRUE(left.contains(made.back()));
    EXPECT_TRUE(left.contains(made[1]));
}

// Names must match exactly: Jump is taken but jump is not, and joystick button 5 is but 05 is not.
TEST(RecorderTest, KeyStepsTakeEveryNameTheWindowPresses) {
    for (const char* name : {"w", "space", "f3", "left shift", "escape", "return", "e", "Jump",
                             "joystick button 0", "joystick button 5"})
        EXPECT_TRUE(InputScript::isKeyName(name)) << name;
    for (const char* name :
         {"W", "Space", "jump", "joystick button 99", "joystick button 05", "", "no such key"})
        EXPECT_FALSE(InputScript::isKeyName(name)) << name;
}

// Nothing outside the data folder is followed or removed: a link where recordings/ goes is kept aside, and
// the newest-twenty rule counts only the window's own folders.
TEST(RecorderTest, ALinkedRecordingsFolderIsKeptAsideAndOnlyTheWindowsFoldersArePruned) {
    TempDir root;
    const fs::path data = root.path / "data", elsewhere = root.path / "elsewhere";
    fs::create_directories(data);
    // Makes 25 folders named like the window's own, with seconds from 10 to 34. That is more than
    // the limit of twenty, so pruning through the link would show as a lower count.
    for (int i = 0; i < 25; ++i)
        fs::create_directories(elsewhere / ("2020-01-01T00-00-" + std::to_string(10 + i) + ".000Z"));
    fs::create_directory_symlink(elsewhere, data / "recordings");

    const fs::path made = Recorder::newFolder(data);
    EXPECT_FALSE(fs::is_symlink(data / "recordings"));
    // symlink_status looks at the entry itself, so this passes only for a real folder and not for
    // a link to one.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(data / "recordings")));
    EXPECT_EQ(made.parent_path(), data / "recordings");
    EXPECT_TRUE(fs::is_symlink(data / "recordings.not-a-folder-1")) << "the link is kept, not deleted";
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 25);

    // A player's own folder inside, and a link to the folders elsewhere, outlive any number of sessions.
    fs::create_directories(data / "recordings" / "my notes");
    // This link has the name of a recording older than all the others, so a rule that went by name
    // alone would remove it first.
    fs::create_directory_symlink(elsewhere / "2020-01-01T00-00-10.000Z",
                                 data / "recordings" / "2020-01-01T00-00-00.000Z");
    // With the one made above this comes to 23 folders, enough for pruning to run several times.
    for (int i = 0; i < 22; ++i)
        Recorder::newFolder(data);
    EXPECT_TRUE(fs::exists(data / "recordings" / "my notes"));
    EXPECT_TRUE(fs::is_symlink(data / "recordings" / "2020-01-01T00-00-00.000Z"));
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 25);
}

TEST(RecorderTest, ARecordFolderHoldingAnythingButARecordingIsRefusedAndNoLinkIsWrittenThrough) {
    TempDir root;
    const fs::path target = root.path / "target.txt";
    std::ofstream(target) << "the player's own file\n";
    const std::string run = "--headless --scene Level1 --frames 5 --record ";
    struct Case {
        const char* what;
        std::function<fs::path()> make;
        const char* says;
    };
    // The order counts: the last case links to the work folder that the first one creates. Each
    // make runs just before its own check, not when the table is built.
    const Case cases[] = {
        {"a folder of other files",
         [&] {
             fs::create_directories(root.path / "work");
             std::ofstream(root.path / "work" / "notes.txt") << "x";
             return root.path / "work";
         },
         "holds other files and no recording"},
        {"a session.json link planted in a folder",
         [&] {
             fs::create_directories(root.path / "planted");
             fs::create_symlink(target, root.path / "planted" / "session.json");
             return root.path / "planted";
         },
         "holds other files and no recording"},
        {"a link for the folder",
         [&] {
             fs::create_directory_symlink(root.path / "work", root.path / "linked");
             return root.path / "linked";
         },
         "is a link"},
    };
    for (const Case& c : cases) {
        const fs::path folder = c.make();
        // Read before the run and without following a link, so the later comparison shows whether
        // a refused run changed the mode of the folder or of the link.
        const auto mode = fs::symlink_status(folder).permissions();
        RunResult result = runSteppe(run + folder.string());
        EXPECT_EQ(result.exitCode, 2) << c.what << "\n" << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << c.what << "\n" << result.output;
        EXPECT_EQ(fs::symlink_status(folder).permissions(), mode) << c.what << ": its mode is the player's";
    }
    // The link named session.json points at this file, so unchanged text shows that nothing was
    // written through it.
    EXPECT_EQ(readAll(target), "the player's own file\n");

    // An existing recording is a folder the next recording may take over; an empty one too.
    fs::create_directories(root.path / "empty");
    // The same command runs twice: first into an empty folder, then into the recording that the
    // first run left there.
    EXPECT_EQ(runSteppe(run + (root.path / "empty").string()).exitCode, 0);
    EXPECT_EQ(runSteppe(run + (root.path / "empty").string()).exitCode, 0) << "now a recording";
}
