/*
 * Holds docs/scenes.md to its word: readGuide() takes the marked JSON blocks out of the guide, and
 * the tests run the program on them. The first test checks that each step stands in the whole
 * scene, that the scene validates without a warning, and that the autoplay bot wins it and loses a
 * harsher copy. The second plays the scene in a window and takes a screenshot. The third breaks
 * copies of it one way at a time, or puts a small scene in its place, and expects the validator's
 * exact message for each.
 */
#include "tests/support/RunSteppe.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace steppe {
namespace {

using Json = nlohmann::ordered_json;

// `scene` stays null until its marked block is read, which is how a test tells that the guide has
// none.
struct Guide {
    std::vector<Json> steps;
    Json scene;
};

// The ```json blocks of docs/scenes.md: those after a "<!-- step -->" line are the steps, the one after
// "<!-- the guide's scene -->" the whole file.
Guide readGuide() {
    std::ifstream file(std::string(STEPPE_SOURCE_DIR) + "/docs/scenes.md");
    Guide guide;
    std::string line, marker, block;
    bool inBlock = false;
    while (std::getline(file, line)) {
        // Inside a block each line is taken as it is until the closing fence, so a line there that
        // looks like a marker changes nothing.
        if (inBlock) {
            if (line != "```") {
                block += line + "\n";
                continue;
            }
            inBlock = false;
            if (marker == "<!-- step -->") guide.steps.push_back(Json::parse(block));
            if (marker == "<!-- the guide's scene -->") guide.scene = Json::parse(block);
            // A marker serves one block only; without this the next unmarked json block would be
            // taken for a step as well.
            marker.clear();
        } else if (line.rfind("<!--", 0) == 0) {
            // Any line that opens an HTML comment replaces the marker. It then holds across
            // ordinary text until the next json block, and a block under some other comment is
            // read but not kept.
            marker = line;
        } else if (line == "```json" && !marker.empty()) {
            inBlock = true;
            block.clear();
        }
    }
    return guide;
}

// Whether `part` stands in `whole` as written, somewhere within it: an object with at least its keys and
// their values, a list with at least its items.
bool standsIn(const Json& part, const Json& whole) {
    // Compares at one place, without searching deeper. {"a": 1} is within {"a": 1, "b": 2}, but
    // not the other way round. List items may match in any order, and two wanted items may match
    // the same one, so [1, 1] is within [1]. An empty object or list is within any other of its
    // kind.
    std::function<bool(const Json&, const Json&)> within = [&](const Json& wanted, const Json& node) {
        // For ordered_json, equality of objects also depends on the order of their keys. This is
        // only the quick answer; the key by key test below accepts another order.
        if (wanted == node) return true;
        if (wanted.is_object() && node.is_object()) {
            for (auto& [key, value] : wanted.items())
                if (!node.contains(key) || !within(value, node[key])) return false;
            return true;
        }
        if (wanted.is_array() && node.is_array()) {
            for (const Json& item : wanted)
                if (std::none_of(node.begin(), node.end(), [&](const Json& n) { return within(item, n); }))
                    return false;
            return true;
        }
        return false;
    };
    // Tries the node itself first, then its children, depth first. Iterating an object gives its
    // values, so a step may match at any depth.
    std::function<bool(const Json&)> anywhere = [&](const Json& node) {
        if (within(part, node)) return true;
        if (node.is_structured())
            for (const Json& child : node)
                if (anywhere(child)) return true;
        return false;
    };
    return anywhere(whole);
}

Json sceneNamed(const Guide& guide, const std::filesystem::path& file) {
    std::ofstream(file) << guide.scene.dump(1);
    return guide.scene;
}

TEST(Guide, TheScenesGuideBuildsALevelThatValidatesAndTheBotWins) {
    Guide guide = readGuide();
    ASSERT_FALSE(guide.scene.is_null()) << "docs/scenes.md has no whole scene";
    // With its markers gone the guide would give no steps, and the loop below would pass without
    // checking one.
    ASSERT_GE(guide.steps.size(), 4u);
    for (const Json& step : guide.steps)
        EXPECT_TRUE(standsIn(step, guide.scene)) << "a step not in the whole file: " << step.dump();

    TempDir temp;
    const std::filesystem::path file = temp.path / "Camp.json";
    sceneNamed(guide, file);
    RunResult check = runSteppe("validate " + file.string());
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // Warnings leave the exit code at 0, so only the exact output shows that there were none.
    EXPECT_EQ(check.output, file.string() + ": ok\n") << "no warning";

    RunResult won = runSteppe("--headless --scene " + file.string() + " --autoplay --until won");
    EXPECT_EQ(won.exitCode, 0) << won.output;
    EXPECT_NE(won.output.find("autoplay: Camp won in "), std::string::npos) << won.output;
    EXPECT_NE(won.output.find("ended by won"), std::string::npos) << won.output;

    // Two soldiers no sword can fell, close by and striking hard: the bot loses, tells it, and the run ends
    // at the game over.
    Json close = guide.scene;
    // Entries of `include` that are not objects are passed over. In the others, update sets these
    // five values and keeps the rest of `with`, so the soldiers differ from the guide's in nothing
    // else.
    for (Json& include : close["include"])
        if (include.is_object())
            include["with"].update(
                {{"z", 3}, {"strike", 100}, {"health", 1000000}, {"sight", 30}, {"speed", 5}});
    std::ofstream(temp.path / "Ambush.json") << close.dump();
    RunResult lost =
        runSteppe("--headless --scene " + (temp.path / "Ambush.json").string() + " --autoplay --until lost");
    // A lost game is a success here: the run was asked to go on until lost and got there.
    EXPECT_EQ(lost.exitCode, 0) << lost.output;
    EXPECT_NE(lost.output.find("autoplay: Ambush lost after "), std::string::npos) << lost.output;
    EXPECT_NE(lost.output.find("summary: scene Ambush"), std::string::npos) << lost.output;
    EXPECT_NE(lost.output.find("ended by lost"), std::string::npos) << lost.output;
}

TEST(Guide, TheGuidesLevelPlaysInTheWindow) {
    if (!haveVirtualDisplay()) GTEST_SKIP() << "no Xvfb";
    TempDir temp;
    const std::filesystem::path file = temp.path / "Camp.json";
    sceneNamed(readGuide(), file);
    const std::filesystem::path shot = temp.path / "camp.png";
    // The run is bounded by 120 frames, not by the end of the game, so no win is expected.
    RunResult window = runBinary(onVirtualDisplay(std::string(STEPPE_BINARY) + " --scene " + file.string() +
                                                  " --no-record --autoplay --frames 120 --screenshot " +
                                                  shot.string() + " --data-dir " + temp.path.string()),
                                 "");
    EXPECT_EQ(window.exitCode, 0) << window.output;
    // file_size throws when there is no file, so a screenshot never written fails the test too.
    // The picture's content is not compared.
    EXPECT_GT(std::filesystem::file_size(shot), 10000u) << window.output;
}

// One broken copy of the guide's level for each rule that catches an unwinnable or misbehaving scene.
TEST(Guide, EachBrokenCopyOfTheGuidesLevelIsRefusedOrWarnedOfByName) {
    const Guide guide = readGuide();
    // Returns a reference into the scene, so the cases edit it in place; the spelled-out return
    // type is needed, as a deduced one would give a copy. An unknown name throws, so a case cannot
    // pass over its edit unnoticed. Adding to `objects` may invalidate the reference.
    auto own = [](Json& scene, const std::string& name) -> Json& {
        for (Json& object : scene["objects"])
            if (object["name"] == name) return object;
        throw std::runtime_error("no object " + name);
    };
    // `refused` decides both the exit code, 2 or 0, and whether the message is expected as an
    // error or behind "warning: ".
    struct Case {
        const char* what;
        std::function<void(Json&)> breakIt;
        bool refused;
        std::string message;
    };
    // A hero of one's own, with the attack clips listed on his Animation (all of them, or all but the last).
    auto swordsman = [](int hasar, bool allClips) {
        Json clips = {"HeroAttack1", "HeroAttack2", "HeroAttack3", "HeroShoot"};
        if (allClips) clips.push_back("HeroAttack4");
        Json fighter = {{"type", "Figher"}, {"hasar", hasar}, {"impactTime", 0.2}};
        // Index 6 of "attack1" is its digit, so the field attack1 gets the clip HeroAttack1, and
        // so on to 4. With `allClips` false, attack4 still names HeroAttack4 while the Animation's
        // list lacks it.
        for (const char* field : {"attack1", "attack2", "attack3", "attack4"})
            fighter[field] = std::string("HeroAttack") + field[6];
        fighter["attack"] = "HeroAttack1";
        fighter["attackArrow"] = "HeroShoot";
        Json hero = {{"name", "Karakter"},
                     {"tag", "Player"},
                     {"components", {{{"type", "Animation"}, {"clips", clips}}, fighter}}};
        Json scene = Json::object();
        // Json::array makes the one-element list explicit; bare braces around a single value may
        // be read as the value itself.
        scene["objects"] = Json::array({hero});
        return scene;
    };
    // The goal case edits the first component of Goal, so LevelUp has to stay first there. The
    // swordsman cases replace the whole scene and keep nothing of the guide's.
    const Case cases[] = {
        {"a kill goal above the soldiers",
         [&](Json& s) { own(s, "Goal")["components"][0]["GerekliExperience"] = 3; }, true,
         "object \"Goal\", component LevelUp, field GerekliExperience: goal 3 is above the 2 soldiers and "
         "hostages that can fall, so it is never met"},
        {"a soldier's tag one letter off",
         [&](Json& s) {
             s["objects"].push_back({{"name", "Asker3"}, {"tag", "Enmy"}});
         },
         false, "object \"Asker3\": tag \"Enmy\" is looked for by nothing (did you mean `Enemy`?)"},
        {"a hero whose sword cannot harm", [&](Json& s) { s = swordsman(-60, true); }, false,
         "object \"Karakter\", component Figher, field hasar: hasar -60 leaves the plain swing -10 damage, "
         "so "
         "the sword harms no one"},
        {"a hero with no blade", [&](Json& s) { s = swordsman(30, true); }, false,
         "object \"Karakter\", component Figher: no object holds an atak with a trigger CapsuleCollider, so "
         "the hero's sword strikes no one"},
        {"an attack clip the hero's list lacks", [&](Json& s) { s = swordsman(30, false); }, false,
         "object \"Karakter\", component Figher, field attack4: clip \"HeroAttack4\" is not in the "
         "Animation's clips, so it never plays (did you mean `HeroAttack1`?)"},
        {"a clip file that is not there",
         [&](Json& s) {
             own(s, "Ground")["components"].push_back({{"type", "Animation"}, {"clips", {"HeroAtack1"}}});
         },
         true,
         "object \"Ground\", component Animation, field clips: item 0: no clip file "
         "\"clips/HeroAtack1.json\" "
         "(did you mean `HeroAttack1`?)"},
        {"an exit volume off the navigation mesh",
         [&](Json& s) {
             s["objects"].push_back({{"name", "Exit"},
                                     {"transform", {{"position", {0, 1, 80}}}},
                                     {"components",
                                      {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {4, 3, 4}}},
                                       {{"type", "Level"}, {"LevelMenu", {{"ref", "LevelCompleteMenu"}}}}}}});
         },
         false,
         "object \"Exit\", component Level: the exit volume stands off the navigation mesh, so no hero can "
         "reach it"},
    };
    TempDir temp;
    for (const Case& c : cases) {
        // A fresh copy for each case, so the breakages do not add up.
        Json scene = guide.scene;
        c.breakIt(scene);
        const std::filesystem::path file = temp.path / "Broken.json";
        std::ofstream(file) << scene.dump(1);
        RunResult run = runSteppe("validate " + file.string());
        // The search below would also find a refusal's text inside a warning line, so it is the
        // exit code that tells the two apart.
        EXPECT_EQ(run.exitCode, c.refused ? 2 : 0) << c.what << "\n" << run.output;
        const std::string line = (c.refused ? "" : "warning: ") + file.string() + ": " + c.message + "\n";
        // Other lines may stand around the expected one: the swordsman scenes have no blade in any
        // case, so more than one rule can speak up.
        EXPECT_NE(run.output.find(line), std::string::npos) << c.what << "\n" << run.output;
    }
}

} // namespace
} // namespace steppe
