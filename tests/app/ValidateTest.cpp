/*
 * Checks the `validate` and `types` commands, and the refusal of a bad start scene, through exit
 * codes and printed text. The fault tests build a document from small JSON helpers, write it to a
 * temporary file, run a binary and look at the output line by line; another test passes the scene
 * files of the content folder instead. The `types` tests take the list of type names from one run
 * and ask about single types in further runs. `scene` wraps the objects that `hero` and the
 * component helpers make.
 */
#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace steppe {
namespace {

using Json = nlohmann::ordered_json;

const std::string kSource = STEPPE_SOURCE_DIR;

// A newline at the end of the text adds no empty entry, and empty text gives no lines at all, so
// the size of the result can be compared with the number of faults expected.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

Json scene(Json objects) {
    // Built by key: a braced {{"objects", list}} reads as a list under some compilers.
    Json document = Json::object();
    // Clang reads a braced list of one object as that object.
    if (!objects.is_array()) objects = Json::array({std::move(objects)});
    document["objects"] = std::move(objects);
    return document;
}

Json hero(Json components, Json extra = Json::object()) {
    if (!components.is_array()) components = Json::array({std::move(components)});
    Json o = {{"id", "hero"}, {"name", "Karakter"}, {"components", std::move(components)}};
    // A key in `extra` replaces the whole value of the same key above, so passing "components"
    // there would discard the list rather than add to it.
    o.update(extra);
    return o;
}

// The hero's clips, as a scene gives them; a case takes one out.
Json figher(const std::string& without = "") {
    Json f = {{"type", "Figher"}, {"impactTime", 0.3}};
    for (const char* clip : {"attack1", "attack2", "attack3", "attack4", "attackArrow", "attack"})
        f[clip] = {{"name", std::string("Clip_") + clip}, {"length", 1}};
    // The default empty name leaves the clips complete; figher("attack1") gives the other five
    // clips and no "attack1" key.
    if (!without.empty()) f.erase(without);
    return f;
}

// The hero's movement controller with every clip and its footsteps, so only the scene-wide rule speaks.
Json movementController() {
    // The ref resolves only if this component sits in a scene with an object whose id is "hero",
    // which is the id that hero() gives.
    Json c = {{"type", "ThirdPersonController"}, {"audioSource", {{"ref", "hero"}}}};
    for (const char* clip : {"idleAnimation", "walkAnimation", "runAnimation", "jumpPoseAnimation", "jump"})
        c[clip] = {{"name", std::string("Clip_") + clip}, {"length", 1}};
    return c;
}

TEST(Validate, EveryFaultOfABadSceneIsOneLineNamingItsPlace) {
    struct Case {
        const char* what;
        Json document;
        std::vector<std::vector<std::string>> faults; // each fault's line names all of these
    };
    const Case cases[] = {
        {"two faults in one file give two lines",
         scene({hero({figher(), {{"type", "CanBari"}, {"experienceBas", 10}}}),
                {{"name", "Goal"}, {"components", {{{"type", "LevelUpp"}}}}}}),
         {{"object \"Karakter\"", "component CanBari", "field experienceBas: unknown field",
           "did you mean `experienceBase`?"},
          {"object \"Goal\"", "\"LevelUpp\"", "did you mean `LevelUp`?"}}},
        {"an unknown method of an event list",
         scene(
             {hero({{{"type", "CanBari"}}}),
              {{"name", "Saldir2"},
               {"components",
                {{{"type", "Button"},
                  {"onClick", {{{"target", "hero"}, {"component", "CanBari"}, {"method", "BarUpdat"}}}}}}}}}),
         {{"object \"Saldir2\"", "component Button", "field onClick", "\"BarUpdat\"",
           "did you mean `BarUpdate`?"}}},
        {"an unknown layer",
         scene({hero({figher()}, {{"layer", "Watr"}})}),
         {{"object \"Karakter\"", "unknown layer \"Watr\"", "did you mean `Water`?"}}},
        {"a hero without the clip it plays",
         scene({hero({figher("attack")})}),
         {{"object \"Karakter\"", "component Figher", "field attack", "must be set"}}},
        {"a kill goal above those who can fall",
         scene({hero({{{"type", "CanBari"}, {"experienceBase", 5}}}),
                {{"name", "Goal"}, {"components", {{{"type", "LevelUp"}, {"GerekliExperience", 6}}}}}}),
         {{"object \"Goal\"", "component LevelUp", "field GerekliExperience",
           "soldiers and hostages that can fall"}}},
        {"a movement controller with no main camera to move by",
         scene({hero({{{"type", "CharacterController"}}, {{"type", "AudioSource"}}, movementController()}),
                {{"name", "Camera"}, {"components", {{{"type", "Camera"}}}}},
                {{"name", "Off"},
                 {"tag", "MainCamera"},
                 {"active", false},
                 {"components", {{{"type", "Camera"}}}}}}),
         {{"object \"Karakter\"", "component ThirdPersonController", "\"MainCamera\""}}},
        {"a scene name that names no scene",
         scene({{{"name", "Door"}, {"components", {{{"type", "SceneDoor"}, {"nextScene", "Levl2"}}}}}}),
         {{"object \"Door\"", "component SceneDoor", "field nextScene", "no scene \"Levl2\""}}},
    };
    TempDir temp;
    for (const Case& c : cases) {
        auto file = temp.path / "Bad.json";
        // Each case overwrites the same file. The temporary stream closes at the end of the
        // statement, before the binary opens the file.
        std::ofstream(file) << c.document.dump(1);
        RunResult run = runBinary(STEPPE_FIXTURE_BINARY, "validate " + file.string());
        EXPECT_EQ(run.exitCode, 2) << c.what << "\n" << run.output;
        std::vector<std::string> lines = linesOf(run.output);
        // The counts must agree before the loop below indexes both lists. An extra line fails the
        // case just as a missing one does, and the assertion ends the test there.
        ASSERT_EQ(lines.size(), c.faults.size()) << c.what << "\n" << run.output;
        // Faults are matched by position, so a case has to list them in the order they are
        // printed: Karakter's before Goal's in the first case.
        for (size_t i = 0; i < lines.size(); ++i) {
            // With a start position of 0, rfind can match only at the beginning, so this tests
            // that the line starts with the file's path.
            EXPECT_EQ(lines[i].rfind(file.string() + ": ", 0), 0u) << c.what << ": " << lines[i];
            for (const std::string& part : c.faults[i])
                EXPECT_NE(lines[i].find(part), std::string::npos) << c.what << ": " << lines[i];
        }
    }
}

TEST(Validate, ARefusedStartSceneIsReportedOnce) {
    TempDir temp;
    auto file = temp.path / "Bad.json";
    // This scene has two separate faults, a missing clip and a misspelt type. Exactly two lines
    // are expected below, so printing the report twice would give four and fail.
    std::ofstream(file) << scene({hero({figher("attack1"), {{"type", "Figer"}}})}).dump();
    RunResult run = runBinary(STEPPE_BINARY, "--headless --frames 1 --scene " + file.string());
    EXPECT_EQ(run.exitCode, 2) << run.output;
    std::vector<std::string> lines = linesOf(run.output);
    ASSERT_EQ(lines.size(), 2u) << run.output;
    EXPECT_NE(lines[0].find("field attack1: must be set"), std::string::npos) << run.output;
    EXPECT_NE(lines[1].find("did you mean `Figher`?"), std::string::npos) << run.output;
}

TEST(Validate, TheGamesOwnScenesValidateWithoutAWarning) {
    std::string files;
    // Only files directly in the folder are taken, since this iterator does not enter subfolders.
    // Their paths are joined with spaces into one command line and checked in one run.
    for (const auto& entry : std::filesystem::directory_iterator(kSource + "/content/scenes"))
        if (entry.path().extension() == ".json") files += " " + entry.path().string();
    RunResult run = runBinary(STEPPE_BINARY, "validate " + files);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("warning"), std::string::npos) << run.output;
}

TEST(Types, TheReferenceListsEveryTypeAndOneTypesFieldsAndMethods) {
    RunResult all = runBinary(STEPPE_BINARY, "types");
    EXPECT_EQ(all.exitCode, 0);
    std::vector<std::string> names = linesOf(all.output);
    for (const char* type : {"Figher", "CanBari", "LevelUp", "Mob", "Button", "Animator", "atak"})
        EXPECT_NE(std::find(names.begin(), names.end(), type), names.end()) << type << "\n" << all.output;
    // Strings compare by character code, so a lower-case name such as "atak" has to come after the
    // capitalised ones.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

    RunResult figher = runBinary(STEPPE_BINARY, "types Figher");
    EXPECT_EQ(figher.exitCode, 0);
    std::vector<std::string> lines = linesOf(figher.output);
    // The whole line has to match, with its two leading spaces, default value and any closing
    // remark.
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("  impactTime: float = 0.0, at least 0")) << figher.output;
    EXPECT_TRUE(has("  attack: animation clip = null, required")) << figher.output;
    EXPECT_TRUE(has("  arrow: GameObject = null, expected")) << figher.output;
    EXPECT_TRUE(has("  saldir()")) << figher.output;
    EXPECT_TRUE(has("  getHit(an int)")) << figher.output;

    RunResult misspelt = runBinary(STEPPE_BINARY, "types Fighter");
    EXPECT_EQ(misspelt.exitCode, 2);
    EXPECT_NE(misspelt.output.find("did you mean `Figher`?"), std::string::npos) << misspelt.output;
}

// A field's type is what a designer writes: a registered type, a list of one, or plain words ("float",
// "animation clip"), never the compiler's name for a class.
TEST(Types, EveryFieldOfEveryTypeNamesItsTypeAsADesignerWritesIt) {
    std::vector<std::string> names = linesOf(runBinary(STEPPE_BINARY, "types").output);
    // Without a lower limit an empty list would skip the loop below and check no type.
    ASSERT_GT(names.size(), 50u);
    std::set<std::string> registered(names.begin(), names.end());
    registered.insert("GameObject");
    // Plain words start with a small letter or "2D " and go on with small letters, digits, spaces,
    // brackets and commas. A capital or a colon further on fails, so a class name passes only if
    // it is registered.
    const std::regex plainWords("([a-z]|2D )[a-z0-9 (),]*");
    // The captured type is as short as possible and ends before " = ": "  impactTime: float = 0.0,
    // at least 0" gives "float". Without a default it runs to the end of the line.
    const std::regex fieldLine("  [^:]+: (.+?)( = .*)?");
    auto readable = [&](std::string type) {
        // Prefixes are peeled one at a time, 8 characters each, so "list of list of Mob" comes
        // down to "Mob". Left on, the capital in the element's name would fail the plain-words
        // pattern.
        while (type.rfind("list of ", 0) == 0)
            type = type.substr(8);
        return registered.count(type) > 0 || std::regex_match(type, plainWords);
    };
    int fields = 0;
    for (const std::string& type : names) {
        RunResult run = runBinary(STEPPE_BINARY, "types " + type);
        ASSERT_EQ(run.exitCode, 0) << type;
        bool inFields = false;
        for (const std::string& line : linesOf(run.output)) {
            if (line == "fields:" || line == "methods:") {
                // A header switches the state for the lines after it, so only those under
                // "fields:" are checked and counted.
                inFields = line == "fields:";
                continue;
            }
            std::smatch match;
            if (!inFields || !std::regex_match(line, match, fieldLine)) continue;
            ++fields;
            EXPECT_TRUE(readable(match[1])) << type << ": " << line;
        }
    }
    // Guards against the pattern or the headers no longer matching the output, which would leave
    // the loop with nothing to check.
    EXPECT_GT(fields, 500);
}

} // namespace
} // namespace steppe
