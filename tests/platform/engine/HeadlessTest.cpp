/*
 * Runs the built program as a separate process without a window and judges it by its exit code,
 * its printed output and the files it writes. The fixture's headless helper builds the common part
 * of the command line, and each test adds the scene, the limits and the output paths. Together the
 * tests fix the behaviour that scripts calling the program rely on: repeatable traces, exit codes,
 * the summary line, early stopping and the profile report.
 */
#include "tests/platform/engine/EngineFixture.h"
#include "tests/support/RunSteppe.h"
#include "tests/support/TestFiles.h"

#include <fstream>
#include <sstream>

namespace steppe::testing {

namespace {

const std::string kFixtures = STEPPE_SOURCE_DIR "/tests/fixtures";

RunResult runSteppe(const std::string& arguments) {
    return runBinary(STEPPE_FIXTURE_BINARY, arguments);
}

class HeadlessTest : public ::testing::Test {
protected:
    // Scenes come from the source tree, while saved data goes to the test's own temporary
    // directory. Runs within one test share that directory.
    std::string headless(const std::string& rest) {
        return "--headless --scenes " + kFixtures + "/scenes --data-dir " + (dir / "data").string() + " " +
               rest;
    }
    TempDir temp;
    const std::filesystem::path& dir = temp.path;
};

} // namespace

TEST_F(HeadlessTest, TwoRunsOfTheSameScriptGiveTheSameTrace) {
    // Ends with the trace option and a space, so each run appends only its own file name and the
    // commands are otherwise equal.
    std::string args = headless("--scene Wander --seconds 3 --seed 7 --input " + kFixtures +
                                "/scripts/wander-probes.json --trace ");
    RunResult first = runSteppe(args + (dir / "a.jsonl").string());
    RunResult second = runSteppe(args + (dir / "b.jsonl").string());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(second.exitCode, 0) << second.output;
    std::string a = readAll(dir / "a.jsonl");
    EXPECT_EQ(a, readAll(dir / "b.jsonl"));
    // Two empty traces would also be equal, so these checks make sure that probes and activity
    // changes were really recorded.
    EXPECT_NE(a.find("\"kind\":\"probe\""), std::string::npos);
    EXPECT_NE(a.find("\"kind\":\"active\""), std::string::npos);
    RunResult otherSeed =
        runSteppe(headless("--scene Wander --seconds 3 --seed 8 --input " + kFixtures +
                           "/scripts/wander-probes.json --trace " + (dir / "c.jsonl").string()));
    EXPECT_NE(a, readAll(dir / "c.jsonl")) << "the seed reaches the random generator";
}

// Code 0 is a finished run or a valid scene, 2 is an argument, scene or script refused as
// unusable, and 3 is a script step that failed while the scene was running. A script that names an
// unknown object is well formed, so it gives 3 and not 2.
TEST_F(HeadlessTest, ExitCodesTellWhatWentWrong) {
    struct Case {
        std::string arguments;
        int exitCode;
        std::string mentions;
    };
    std::vector<Case> cases = {
        {headless("--scene Wander --frames 10"), 0, ""},
        {headless("--scene NoSuchScene --frames 10"), 2, "NoSuchScene"},
        {headless("--scene Wander --input " + kFixtures + "/scripts/bad-kind.json"), 2, "jump"},
        {headless("--scene Wander --seconds 1 --input " + kFixtures + "/scripts/missing-object.json"), 3,
         "Nobody"},
        {headless("--scene Wander --fps 0"), 2, "fps"},
        {"validate " + kFixtures + "/scenes/Wander.json", 0, "ok"},
        {"validate " + kFixtures + "/scenes/Broken.json", 2, "Broken.json"},
    };
    for (auto& c : cases) {
        RunResult run = runSteppe(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output;
        // An empty text is found in any output, so the first case checks its exit code alone.
        EXPECT_NE(run.output.find(c.mentions), std::string::npos) << c.arguments << "\n" << run.output;
    }
}

TEST_F(HeadlessTest, UntilEndsTheRunAfterTheFrameOfTheLineAndOneNeverMetFails) {
    RunResult run = runSteppe(headless("--scene Wander --until analytics:NeverHappens --seconds 5 --trace " +
                                       (dir / "t.jsonl").string()));
    // A condition that is never met gives code 1 even though the time limit ended the run
    // normally. Five seconds at 60 frames a second make the 300 frames in the summary.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("error: --until analytics:NeverHappens was not met"), std::string::npos)
        << run.output;
    EXPECT_NE(
        run.output.find("summary: scene Wander, 300 frames, 5 s game time, ended by the time limit (5 s)"),
        std::string::npos)
        << run.output;
    std::string trace = readAll(dir / "t.jsonl");
    // The first "active" line comes at 0.25 s (frame 16); the run stops at the end of that frame.
    RunResult stopped =
        runSteppe(headless("--scene Wander --until active:Lamp --trace " + (dir / "u.jsonl").string()));
    // No time or frame limit is given here, so the condition alone ends the run. Sixteen frames
    // are 16 / 60 = 0.267 seconds, printed as 0.27.
    EXPECT_EQ(stopped.exitCode, 0) << stopped.output;
    EXPECT_NE(stopped.output.find("summary: scene Wander, 16 frames, 0.27 s game time, ended by active:Lamp"),
              std::string::npos)
        << stopped.output;
    std::string lines = readAll(dir / "u.jsonl");
    EXPECT_NE(lines.find("\"object\":\"Lamp\""), std::string::npos);
    // The first run went on to frame 300, so a trace that is not shorter would mean the stop came
    // too late.
    EXPECT_LT(lines.size(), trace.size());
}

TEST_F(HeadlessTest, TheSummaryTellsWhatEndedTheRun) {
    struct Case {
        std::string arguments;
        std::string summary;
    };
    // Time follows from frames and rate: 10 frames at the default 60 are 0.17 seconds, and 1
    // second at 30 is 30 frames. The first two texts end in a line break, so nothing may follow
    // them on the line; the last is only the beginning of a longer reason.
    std::vector<Case> cases = {
        {headless("--scene Wander --frames 10"),
         "summary: scene Wander, 10 frames, 0.17 s game time, ended by "
         "the frame limit (10 frames)\n"},
        {headless("--scene Wander --seconds 1 --fps 30"),
         "summary: scene Wander, 30 frames, 1 s game time, ended by the time limit (1 s)\n"},
        {headless("--scene Wander --seconds 1 --input " + kFixtures + "/scripts/missing-object.json"),
         "ended by an input failure (step 0"},
    };
    for (auto& c : cases) {
        RunResult run = runSteppe(c.arguments);
        EXPECT_NE(run.output.find(c.summary), std::string::npos) << c.arguments << "\n" << run.output;
    }
}

TEST_F(HeadlessTest, AnAttackClipSwingsTheBladeThroughAStandingSoldierOnce) {
    // The run lasts 1.5 seconds, longer than the 1.2 second clip, so a second touch later in the
    // swing would be recorded too.
    RunResult run = runSteppe(headless("--scene Swing --seconds 1.5 --trace " + (dir / "t.jsonl").string()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(dir / "t.jsonl");
    std::vector<double> touches;
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line);
        if (j["kind"] == "log" && j["text"] == "Soldier touched by Blade")
            touches.push_back(j["t"].get<double>());
    }
    ASSERT_EQ(touches.size(), 1u) << "one enter for the whole swing";
    // The blade points at the soldier half-way through the 1.2 s clip; it starts pointing away.
    EXPECT_GT(touches[0], 0.2);
    // Half-way is 0.6 seconds, so the upper bound leaves a little room after it. The lower bound
    // rules out a touch at the start, when the blade still points away.
    EXPECT_LT(touches[0], 0.7);
}

TEST_F(HeadlessTest, TheProfileMeasuresEveryPhaseAndClassWithoutTouchingTheTrace) {
    std::string args = headless("--scene Profiled --frames 600 --trace ");
    RunResult plain = runSteppe(args + (dir / "plain.jsonl").string());
    // The same command with profiling added and another trace file. Since measured times differ
    // from run to run, they must stay out of the trace for the two files to be equal.
    RunResult profiled =
        runSteppe(args + (dir / "profiled.jsonl").string() + " --profile " + (dir / "profile.json").string());
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    ASSERT_EQ(profiled.exitCode, 0) << profiled.output;
    EXPECT_EQ(readAll(dir / "plain.jsonl"), readAll(dir / "profiled.jsonl"));

    Json report = Json::parse(readAll(dir / "profile.json"));
    EXPECT_EQ(report["frames"], 600);
    EXPECT_EQ(report["frame"]["calls"], 600);
    std::vector<std::string> phases;
    for (auto& p : report["phases"])
        phases.push_back(p["phase"]);
    // The whole list is compared, so adding, renaming or reordering a phase means changing this
    // test as well.
    EXPECT_EQ(phases, (std::vector<std::string>{
                          "input and widgets", "Start", "physics", "trigger and collision reactions",
                          "Update", "delayed calls and routines", "animation and navigation", "LateUpdate",
                          "end of frame", "store commit", "trace writing"}));
    // Gives 0 when there is no such row, so a class missing from the report fails the count checks
    // below instead of stopping the test.
    auto calls = [&](const std::string& type, const std::string& call) {
        for (auto& b : report["behaviours"])
            if (b["class"] == type && b["call"] == call) return b["calls"].get<int>();
        return 0;
    };
    EXPECT_EQ(calls("Wanderer", "Update"), 600);
    EXPECT_EQ(calls("DeviceReport", "Update"), 600);
    EXPECT_GT(calls("Wanderer", "delayed calls"), 0) << "its lamp blinks by a repeating call";
    // The 99th percentile cannot exceed the largest sample; a row that breaks this has mixed up
    // its figures.
    for (auto& row : report["behaviours"]) {
        EXPECT_GE(row["p99"].get<double>(), 0);
        EXPECT_LE(row["p99"].get<double>(), row["max"].get<double>());
    }

    // Without a file name after it, the profile option prints a table to the output instead of
    // writing JSON.
    RunResult table = runSteppe(headless("--scene Profiled --frames 60 --profile"));
    ASSERT_EQ(table.exitCode, 0) << table.output;
    for (const char* name : {"trigger and collision reactions", "store commit", "Wanderer Update"})
        EXPECT_NE(table.output.find(name), std::string::npos) << name << " in\n" << table.output;
}

} // namespace steppe::testing
