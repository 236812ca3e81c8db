/*
 * Runs the whole program through runSteppe and judges it from outside, by its exit code, its
 * output and the JSON trace it leaves. runOptions builds a command line, traceOf parses the trace,
 * and plainSets and frameOf turn it into what was stored or clicked and in which frame, so that a
 * run can be split at a click. The two Options runs share one data directory, so the second must
 * come after the first. The validation test needs no trace and feeds the program scene files it
 * writes itself.
 */
#include "tests/support/RunSteppe.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace steppe {
namespace {

using Json = nlohmann::json;

// The data directory depends on dir alone, so two runs with one dir see the same stored settings
// while each keeps its own trace. Both play the same input script.
std::string runOptions(const TempDir& dir, const std::string& language, const std::string& trace) {
    return "--headless --scene Options --scenes " STEPPE_SOURCE_DIR "/tests/fixtures/scenes --seconds 2 "
           "--language " +
           language + " --data-dir " + (dir.path / "data").string() +
           " --input " STEPPE_SOURCE_DIR "/tests/fixtures/scripts/pick-es.json --trace " +
           (dir.path / trace).string();
}

// "Key=value" of the plain sets, each with the frame it came in.
std::vector<std::pair<int, std::string>> plainSets(const std::vector<Json>& trace) {
    // dump() writes the value as JSON, so the number 1 under Urduca gives "Urduca=1". The order of
    // the trace is kept, which the first-start check relies on.
    std::vector<std::pair<int, std::string>> sets;
    for (auto& line : trace)
        if (line["kind"] == "store" && line["store"] == "plain" && line["op"] == "set")
            sets.emplace_back(line["frame"].get<int>(),
                              std::string(line["key"]) + "=" + line["value"].dump());
    return sets;
}

// Gives the first match, or -1 when there is none. A line may lack an object, hence value() with a
// default, but each line must have a kind.
int frameOf(const std::vector<Json>& trace, const std::string& kind, const std::string& object) {
    for (auto& line : trace)
        if (line["kind"] == kind && line.value("object", "") == object) return line["frame"];
    return -1;
}

TEST(OptionsEndToEnd, AnUrduFirstStartThenSpanishFromTheMenuShowsOnTheNextOpening) {
    TempDir dir;
    RunResult run = runSteppe(runOptions(dir, "ur", "first.jsonl"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<Json> trace = traceOf(dir.path / "first.jsonl");
    int picked = frameOf(trace, "click", "DilSpanish");
    int reopened = frameOf(trace, "click", "OptionsButton");
    ASSERT_GT(picked, 0);
    ASSERT_GT(reopened, picked);

    std::vector<std::string> before, after;
    // A set in the click's own frame counts as after it.
    for (auto& [frame, set] : plainSets(trace))
        (frame < picked ? before : after).push_back(set);
    const std::vector<std::string> firstStart{"DahaOnceAcildi=1", "DinamikJoystikAcik=1", "Volume=0.25"};
    EXPECT_TRUE(std::equal(firstStart.begin(), firstStart.end(), before.begin())) << before.front();
    EXPECT_NE(std::find(before.begin(), before.end(), "Urduca=1"), before.end());
    // Zeros for these keys are allowed; only a second language at 1 is wrong.
    for (const char* other : {"Turkce=1", "English=1", "Arapca=1", "Rusca=1", "Spanish=1"})
        EXPECT_EQ(std::find(before.begin(), before.end(), other), before.end()) << other;
    // Sorting makes the order of the writes irrelevant, but not their number: a key stored twice,
    // or any other plain set up to the end of the run, fails.
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, (std::vector<std::string>{"Arapca=0", "English=0", "Rusca=0", "Spanish=1", "Turkce=0",
                                               "Urduca=0"}));

    // The game's own labels show Spanish once their panel opens again.
    std::vector<std::string> spanish;
    for (auto& line : trace)
        if (line["kind"] == "text" && line["frame"].get<int>() == reopened) spanish.push_back(line["object"]);
    std::sort(spanish.begin(), spanish.end());
    EXPECT_EQ(spanish, (std::vector<std::string>{"CloseLabel", "JoystickLabel", "LanguageLabel"}));
    for (auto& line : trace) {
        if (line["kind"] == "text" && line["object"] == "LanguageLabel" &&
            line["frame"].get<int>() == reopened) {
            EXPECT_EQ(line["text"], "Idioma");
        }
    }

    // A later start on a Turkish device keeps Spanish and writes no first-start value again.
    run = runSteppe(runOptions(dir, "tr", "second.jsonl"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    trace = traceOf(dir.path / "second.jsonl");
    picked = frameOf(trace, "click", "DilSpanish");
    for (auto& [frame, set] : plainSets(trace)) {
        // The script picks Spanish again in this run, so from the click on the sets are the
        // player's and say nothing of the start.
        if (frame >= picked) continue;
        for (const char* key :
             {"DahaOnceAcildi", "Turkce", "English", "Arapca", "Rusca", "Spanish", "Urduca"}) {
            EXPECT_NE(set.rfind(std::string(key) + "=", 0), 0u) << set;
        }
    }
    // The last text before the click counts. Without a click picked is -1, no line qualifies and
    // shown stays empty, so the check below fails too.
    std::string shown;
    for (auto& line : trace)
        if (line["kind"] == "text" && line["object"] == "LanguageLabel" && line["frame"].get<int>() < picked)
            shown = line["text"];
    EXPECT_EQ(shown, "Idioma");
}

// Tries both sides of the limit: 6 states must be refused with exit code 2 and a message naming
// the component and the field, 7 must pass.
TEST(OptionsValidation, ASensitivityControlNeedsSevenCameraStates) {
    TempDir dir;
    for (int states : {6, 7}) {
        SCOPED_TRACE(std::to_string(states) + " states");
        Json list = Json::array();
        for (int i = 0; i < states; ++i)
            list.push_back({{"name", "State" + std::to_string(i)}});
        Json cameraStates = {{"id", "states"}, {"name", "CameraStates"}};
        // The arrays are made explicitly and then filled, because a braced list holding one object
        // can be read as that object itself.
        cameraStates["components"] = Json::array();
        cameraStates["components"].push_back({{"type", "CameraStateList"}, {"states", list}});
        Json control = {{"name", "Settings"}};
        control["components"] = Json::array();
        control["components"].push_back({{"type", "CameraSensivity"}, {"cameraState", {{"ref", "states"}}}});
        Json scene = Json::object();
        scene["objects"] = Json::array();
        scene["objects"].push_back(cameraStates);
        scene["objects"].push_back(control);
        auto file = dir.path / ("States" + std::to_string(states) + ".json");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // validate reads it.
        std::ofstream(file) << scene.dump();
        RunResult result = runSteppe("validate " + file.string());
        if (states < 7) {
            EXPECT_EQ(result.exitCode, 2) << result.output;
            EXPECT_NE(result.output.find("component CameraSensivity, field cameraState"), std::string::npos)
                << result.output;
        } else {
            EXPECT_EQ(result.exitCode, 0) << result.output;
        }
    }
}

} // namespace
} // namespace steppe
