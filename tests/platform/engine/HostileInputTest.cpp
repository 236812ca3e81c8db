/*
 * Runs the fixture binary on malformed, oversized or out-of-range input and checks that it answers
 * with a short message and the right exit code. A test writes its file into the fixture's
 * temporary folder, builds a command line that either validates the file or plays it headless, and
 * reads the exit code and the captured output. Code 2 means the input was refused, 3 that a run
 * started but its script could not be carried out, and 0 that it passed. Several tests write one
 * file name again and again, so each run must end before the next write.
 */
#include "platform/physics/PhysicsWorld.h"
#include "tests/platform/engine/EngineFixture.h"
#include "tests/support/RunSteppe.h"

#include <fstream>
#include <sstream>

namespace steppe::testing {

namespace {

const std::string kFixtures = STEPPE_SOURCE_DIR "/tests/fixtures";

// An unqualified call inside this namespace finds this function before any runSteppe in the
// enclosing steppe namespace, so the tests here drive the fixture binary.
RunResult runSteppe(const std::string& arguments) {
    return runBinary(STEPPE_FIXTURE_BINARY, arguments);
}

// Lines of the output that mention `part`.
int linesWith(const std::string& output, const std::string& part) {
    // Counts lines, not occurrences: a line that mentions the part twice adds one, and a last line
    // without a newline still counts.
    std::istringstream lines(output);
    int n = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find(part) != std::string::npos) ++n;
    return n;
}

class HostileInputTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) {
        // Binary mode keeps NUL bytes, byte-order marks and newlines exactly as given. The unnamed
        // stream closes at the end of this statement, so the file is complete before its path is
        // handed to another process. Folders in the name must exist already, since a stream
        // creates none.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    std::string headless(const std::string& rest) {
        // The data folder lies in the test's own temporary folder, so nothing a run stores reaches
        // another test.
        return "--headless --scenes " + kFixtures + "/scenes --data-dir " + (dir / "data").string() + " " +
               rest;
    }
    // A scene of one object holding `components`, an object list's entry as JSON.
    std::string sceneWith(const std::string& name, const std::string& object) {
        // The object's text is pasted in unchecked, so a value such as 1e400 reaches the binary
        // just as the test spelt it.
        return write(name, R"({"objects": [)" + object + "]}");
    }
    // Must stay declared before dir, which is a reference into it and is bound in declaration
    // order.
    TempDir temp;
    const std::filesystem::path& dir = temp.path;
};

std::string nested(int depth) {
    // nested(2) gives "[[]]": balanced, valid JSON, so depth is the one thing to refuse. The depth
    // must not be negative, as the cast would turn it into a huge size.
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

} // namespace

TEST_F(HostileInputTest, EachHostileFileOrOptionGivesOneMessageAndExitCodeTwo) {
    // 1e400 is well-formed JSON but lies beyond the largest double, about 1.8e308.
    std::string bigNumberScene = sceneWith("big.json", R"({"transform": {"position": [1e400, 0, 0]}})");
    std::string bigNumberScript = write("big-script.json", R"([{"at": 1e400, "key": "Jump"}])");
    std::string deepScene = write("deep.json", R"({"objects": )" + nested(60000) + "}");
    std::string deepScript = write("deep-script.json", nested(60000));
    // Leading spaces are legal JSON, so only the size, 17 MB against a limit of 16, is wrong with
    // this file.
    std::string hugeScene = write("huge.json", std::string(17u << 20, ' ') + R"({"objects": []})");
    std::string empty = write("empty.json", "{}");
    // Whole files with more after a NUL, which the parser took for the end.
    std::string nulScene = write("nul.json", std::string(R"({"objects": []})") + '\0' + "{not json \xff");
    std::string nulScript =
        write("nul-script.json", std::string(R"([{"at": 1, "key": "Jump"}])") + '\0' + "[[[");
    std::filesystem::create_directories(dir / "localization");
    std::string nulTable =
        write("localization/Nul.json", std::string(R"({"Hello": {"en": "Hello"}})") + '\0' + "x");
    // The three mark bytes need an ordinary literal; a raw one would keep the backslashes as text.
    std::string bomScene = write("bom.json", "\xEF\xBB\xBF"
                                             R"({"objects": []})");
    struct Case {
        std::string arguments;
        std::string mentions;
    };
    // /dev/zero never ends, so a reader that did not check the file's kind first would not return.
    // The NUL offsets count from zero: the scene before the NUL is 15 characters long and the
    // script 26, so the NUL is byte 15 and byte 26.
    std::vector<Case> cases = {
        {headless("--frames 1 --scene " + bigNumberScene), "number"},
        {headless("--frames 1 --scene Wander --input " + bigNumberScript), "number"},
        {headless("--frames 1 --scene " + deepScene), "nested deeper than 64"},
        {headless("--frames 1 --scene Wander --input " + deepScript), "nested deeper than 64"},
        {headless("--frames 1 --scene /dev/zero"), "no such scene or file"},
        {headless("--frames 1 --scene Wander --input /dev/zero"), "not a regular file"},
        {"validate /dev/zero", "not a regular file"},
        {headless("--frames 1 --scene " + hugeScene), "larger than 16 MB"},
        {"validate " + hugeScene, "larger than 16 MB"},
        {headless("--scene Wander --seconds nan"), "--seconds"},
        {headless("--scene Wander --seconds -5"), "--seconds"},
        {headless("--scene Wander --frames -1"), "--frames"},
        {headless("--scene Wander --fps 1e-300"), "--fps"},
        {"validate " + empty, "objects"},
        {headless("--frames 1 --scene " + empty), "objects"},
        {"validate " + nulScene, "holds a NUL byte (at byte 15)"},
        {headless("--frames 1 --scene " + nulScene), "holds a NUL byte"},
        {headless("--frames 1 --scene Wander --input " + nulScript), "holds a NUL byte (at byte 26)"},
        {"validate " + nulTable, "holds a NUL byte"},
        {"validate " + bomScene, "byte-order mark"},
        {headless("--frames 1 --scene " + bomScene), "byte-order mark"},
    };
    for (auto& c : cases) {
        RunResult run = runSteppe(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
        // Exactly one line may match, so a message printed twice fails, and so does a usage text
        // that repeats the option on another line.
        EXPECT_EQ(linesWith(run.output, c.mentions), 1) << c.arguments << "\n" << run.output;
    }
}

// A huge misspelt name is neither searched for a near one nor repeated whole.
TEST_F(HostileInputTest, AHugeUnknownNameIsRefusedWithItsNameCut) {
    // One megabyte of name stays well under the 16 MB file limit, so the name is what gets refused
    // and not the file's size.
    const std::string huge(1 << 20, 'S');
    struct Case {
        const char* what;
        std::string scene;
    };
    const Case cases[] = {
        {"a reference",
         sceneWith("ref.json", R"({"id": "a", "components": [{"type": "Slider", "fillRect": {"ref": ")" +
                                   huge + R"("}}]})")},
        {"a component type", sceneWith("type.json", R"({"components": [{"type": ")" + huge + R"("}]})")},
        {"a field", sceneWith("field.json", R"({"components": [{"type": "Slider", ")" + huge + R"(": 1}]})")},
    };
    for (const Case& c : cases) {
        RunResult run = runSteppe("validate " + c.scene);
        EXPECT_EQ(run.exitCode, 2) << c.what;
        EXPECT_LT(run.output.size(), 2000u) << c.what << ": the name is shown cut";
        // An ellipsis straight after the letters shows where the name was cut.
        EXPECT_NE(run.output.find("SSS…"), std::string::npos) << c.what << ": " << run.output.substr(0, 400);
    }
}

TEST_F(HostileInputTest, NamesInMessagesAreCutAndAMissingObjectSaysSoOnce) {
    std::string longName(1u << 20, 'x');
    std::string script = write("long.json", R"([{"at": 0, "key": ")" + longName + R"("}])");
    RunResult refused = runSteppe(headless("--frames 1 --scene Wander --input " + script));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_LT(refused.output.size(), 1000u) << refused.output.substr(0, 300);
    // At least 200 letters must stand right before the ellipsis and the closing quote, while the
    // size check above keeps the whole output under 1000 bytes.
    EXPECT_NE(refused.output.find(std::string(200, 'x') + "…\""), std::string::npos);

    RunResult missing = runSteppe(
        headless("--seconds 1 --scene Wander --input " + kFixtures + "/scripts/missing-object.json"));
    // The script is accepted and the run starts, so the code is 3 and not the 2 of a refused file.
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_EQ(linesWith(missing.output, "Nobody"), 1) << missing.output;
}

TEST_F(HostileInputTest, StepsAfterTheEndOfTheRunGiveOneWarning) {
    std::string script = write("late.json", R"([{"at": 0.5, "key": "Jump"}, {"at": 5, "key": "Jump"},
                                               {"at": 6, "key": "Jump"}])");
    RunResult run = runSteppe(headless("--seconds 1 --scene Wander --input " + script));
    // Late steps only warn. The steps at 5 and 6 seconds fall outside a run of 1 second and share
    // one warning, which gives their number.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(linesWith(run.output, "warning"), 1) << run.output;
    EXPECT_NE(run.output.find("2 step(s)"), std::string::npos) << run.output;
    // The same script in a longer run: 600 frames pass the last step at 6 seconds at any rate
    // below 100 frames a second, so nothing is left to warn about.
    RunResult inTime = runSteppe(headless("--frames 600 --scene Wander --input " + script));
    EXPECT_EQ(linesWith(inTime.output, "warning"), 0) << inTime.output;
}

TEST_F(HostileInputTest, ValidateRefusesValuesNoSceneCanUse) {
    struct Case {
        std::string object;
        std::string mentions;
    };
    // These values are all finite and parse cleanly, so the refusal has to come from range checks.
    // 1e300 fits a double but not a float. The limit 2147483497 is the largest int less 150, which
    // leaves room for that much to be added. The last two arguments lie one step outside the int
    // range at either end.
    std::vector<Case> cases = {
        {R"({"transform": {"position": [2e6, 0, 0]}})", "position"},
        {R"({"transform": {"scale": [1, -1e7, 1]}})", "scale"},
        {R"({"transform": {"rotation": [0, 1e300, 0]}})", "rotation"},
        {R"({"components": [{"type": "BoxCollider", "size": [1, -2, 1]}]})", "size"},
        {R"({"components": [{"type": "SphereCollider", "radius": -1}]})", "radius"},
        {R"({"components": [{"type": "Rigidbody", "mass": 0}]})", "mass"},
        {R"({"components": [{"type": "Rigidbody", "mass": -3, "isKinematic": false}]})", "mass"},
        {R"({"components": [{"type": "Slider", "minValue": 2, "maxValue": 1}]})", "minValue"},
        // Integers that would wrap: a strike's bonuses added to the damage, an argument wider than an int.
        {R"({"components": [{"type": "Figher", "hasar": 2147483647}]})",
         "field hasar: value 2147483647 is above the most allowed 2147483497"},
        {R"({"id": "m", "components": [{"type": "MoneyManager"}, {"type": "Button", "onClick": [{"target": "m",
            "component": "MoneyManager", "method": "AddMoney", "arg": 2147483648}]}]})",
         "argument 2147483648 of AddMoney is outside the int range"},
        {R"({"id": "m", "components": [{"type": "MoneyManager"}, {"type": "Button", "onClick": [{"target": "m",
            "component": "MoneyManager", "method": "AddMoney", "arg": -2147483649}]}]})",
         "outside the int range"},
    };
    for (auto& c : cases) {
        RunResult run = runSteppe("validate " + sceneWith("bad.json", c.object));
        EXPECT_EQ(run.exitCode, 2) << c.object << "\n" << run.output;
        EXPECT_NE(run.output.find(c.mentions), std::string::npos) << c.object << "\n" << run.output;
    }
    // At their limits they pass: a kinematic body needs no mass, an equal minimum and maximum is a slider.
    RunResult fine = runSteppe("validate " + sceneWith("fine.json", R"(
        {"transform": {"position": [1e6, -1e6, 0]},
         "components": [{"type": "BoxCollider", "size": [0, 1, 1]}, {"type": "Rigidbody", "mass": 0, "isKinematic": true},
                        {"type": "Slider", "minValue": 1, "maxValue": 1}]})"));
    // The bounds themselves are allowed: positions of 1e6 and -1e6 pass where 2e6 is refused, and
    // a box side of 0 passes where -2 is not.
    EXPECT_EQ(fine.exitCode, 0) << fine.output;
}

TEST_F(HostileInputTest, ValidateRefusesMoreFallingBodiesThanThePhysicsLayerHolds) {
    // Builds a scene of the given number of dynamic spheres plus one kinematic body. The kinematic
    // entry brings its own leading comma, so the number must be at least 1 for the list to be
    // valid JSON.
    auto pile = [&](int bodies) {
        std::string objects;
        for (int i = 0; i < bodies; ++i)
            objects += std::string(i ? "," : "") +
                       R"({"components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}]})";
        // Kinematic bodies do not count.
        objects += R"(, {"components": [{"type": "Rigidbody", "isKinematic": true}]})";
        return write("pile.json", R"({"objects": [)" + objects + "]}");
    };
    // This file holds one Rigidbody more than the limit, so passing also proves that the kinematic
    // one is left out of the count. Taking the limit from PhysicsWorld keeps the test in step with
    // it.
    RunResult atLimit = runSteppe("validate " + pile(PhysicsWorld::kMaxDynamicBodies));
    EXPECT_EQ(atLimit.exitCode, 0) << atLimit.output;
    RunResult above = runSteppe("validate " + pile(PhysicsWorld::kMaxDynamicBodies + 1));
    EXPECT_EQ(above.exitCode, 2) << above.output;
    EXPECT_NE(above.output.find("falling bodies"), std::string::npos) << above.output;
}

// SIGKILL cannot be caught, so no code runs at the end to flush or tidy the trace; the file holds
// only what was written before.
TEST_F(HostileInputTest, AKilledRunLeavesATraceOfWholeLines) {
    std::filesystem::path trace = dir / "t.jsonl";
    // Killed long before its end, at whatever point it has reached once it has written (a loaded machine
    // may take seconds to start it).
    const std::string t = trace.string();
    // The whole shell command goes in as the binary, with empty arguments. It starts the run in
    // the background, polls until the trace has content or 1200 waits of 0.05 seconds (about a
    // minute) have passed, lets it write a little longer, then kills it. The closing wait passes
    // on the run's own status, so a run that had ended normally would give 0 and fail the next
    // check.
    RunResult run =
        runBinary(STEPPE_FIXTURE_BINARY " " + headless("--scene Wander --seconds 100000 --trace " + t) +
                      R"( & pid=$!; n=0; until [ -s )" + t +
                      R"( ] || [ $n -ge 1200 ]; do sleep 0.05; n=$((n + 1)); done; sleep 0.3; )"
                      R"(kill -KILL $pid; wait $pid)",
                  "");
    EXPECT_NE(run.exitCode, 0) << run.output;
    std::ifstream in(trace, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    // Stops the test here when the trace is empty, because back() on an empty string is undefined.
    ASSERT_FALSE(all.empty()) << "frames were written before the kill";
    // A write cut off in the middle of a line would leave some other last character.
    EXPECT_EQ(all.back(), '\n');
    std::istringstream lines(all);
    int parsed = 0;
    for (std::string line; std::getline(lines, line); ++parsed)
        EXPECT_TRUE(Json::accept(line)) << "line " << parsed << ": " << line;
    EXPECT_GT(parsed, 0);
}

} // namespace steppe::testing
