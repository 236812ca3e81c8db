/*
 * Tests the level generator from its small parts up to the committed scenes. Fragment,
 * mergeOverrides and sceneText are tried on inline JSON; LevelGenerator is then run on the real
 * content folder, where it only builds or checks, and on a ContentCopy wherever a test writes
 * scenes or spoils an input. Refusals are compared by their exact message, and the scenes folder
 * must still be empty after a refused write. The last test holds the tool's help against what
 * parseLevelCode accepts.
 */
#include "tests/support/RunSteppe.h"
#include "tools/levelgen/Fragment.h"
#include "tools/levelgen/LevelGenerator.h"
#include "tools/levelgen/Overrides.h"
#include "tools/levelgen/SceneText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace steppe::levelgen {
namespace {

namespace fs = std::filesystem;

TEST(Fragment, PlaceholdersTakeTheirValueWholeOrAsText) {
    // x stands both alone in a string and inside the label, so the one value -1.5 must come out as
    // a number in the position and as text in "Asker2 of -1.5".
    Fragment soldier(Json::parse(R"([{"name": "${name}", "transform": {"position": ["${x}", 1, 30]},
                                      "components": [{"type": "Mob", "maxHealth": "${health}", "label": "${name} of ${x}"}]}])"),
                     "soldier");
    Json objects = soldier.objects({{"name", "Asker2"}, {"x", -1.5}, {"health", 108}});
    EXPECT_EQ(objects[0]["name"], "Asker2");
    EXPECT_EQ(objects[0]["transform"]["position"][0], -1.5);
    EXPECT_EQ(objects[0]["components"][0]["maxHealth"], 108) << "a whole placeholder keeps its number";
    EXPECT_EQ(objects[0]["components"][0]["label"], "Asker2 of -1.5");
    // Only name is bound here, so x and health are left without a value.
    EXPECT_THROW(soldier.objects({{"name", "A"}}), LevelTableError) << "an unbound placeholder";
}

TEST(Overrides, MergeByNameIntoObjectsComponentsAndChildren) {
    Json level = Json::parse(R"({"objects": [
        {"name": "Asker1", "tag": "Enemy", "components": [{"type": "Mob", "maxHealth": 100, "range": 2}],
         "children": [{"name": "Govde", "active": true}]}]})");
    // Objects and children are matched by name, components by type. A match changes only the
    // fields it gives, so maxHealth becomes 150 while range and tag stay. What finds no match goes
    // to the end of its list: Health becomes component 1, Kalkan child 1 and Kaya object 1.
    mergeOverrides(level, Json::parse(R"({"objects": [
        {"name": "Asker1", "components": [{"type": "Mob", "maxHealth": 150}, {"type": "Health"}],
         "children": [{"name": "Govde", "active": false}, {"name": "Kalkan"}]},
        {"name": "Kaya"}]})"));
    Json& soldier = level["objects"][0];
    EXPECT_EQ(soldier["tag"], "Enemy");
    EXPECT_EQ(soldier["components"][0]["maxHealth"], 150);
    EXPECT_EQ(soldier["components"][0]["range"], 2);
    EXPECT_EQ(soldier["components"][1]["type"], "Health");
    EXPECT_EQ(soldier["children"][0]["active"], false);
    EXPECT_EQ(soldier["children"][1]["name"], "Kalkan");
    EXPECT_EQ(level["objects"][1]["name"], "Kaya") << "a new name is added";
}

TEST(SceneText, KeepsShortValuesOnOneLineAndIsStable) {
    Json doc =
        Json::parse(R"({"objects": [{"name": "A", "components": [{"type": "Shape", "size": [1, 2, 3]}]}]})");
    std::string text = sceneText(doc);
    // Text that is parsed and written again must not change, or comparing scenes byte by byte
    // would report differences that are not in the data.
    EXPECT_EQ(text, sceneText(Json::parse(text)));
    EXPECT_EQ(Json::parse(text), doc);
}

// The content folder's table and parts, copied so a test may break them.
struct ContentCopy {
    // The test's name keeps the tests of this program apart. current_test_info() is null outside a
    // running test, so a ContentCopy can be made only inside one.
    fs::path dir = fs::temp_directory_path() /
                   ("levelgen-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left the same folder behind, and fs::copy fails on files
    // that already exist, so it is cleared first. Creating scenes also creates dir, which the
    // copies need as their parent. The scenes themselves are not copied: the folder starts empty.
    ContentCopy() {
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::copy(fs::path(STEPPE_SOURCE_DIR) / "content/levels", dir / "levels", fs::copy_options::recursive);
        fs::copy(fs::path(STEPPE_SOURCE_DIR) / "content/localization", dir / "localization",
                 fs::copy_options::recursive);
    }
    // Runs on an early return from a failed ASSERT as well, so a failing test leaves no folder
    // either.
    ~ContentCopy() { fs::remove_all(dir); }
};

TEST(LevelGenerator, TheSameInputsWriteTheSameBytesAndABadRowWritesNothing) {
    ContentCopy content;
    LevelGenerator generator(content.dir);
    // The returned list names the scenes that differ: it is empty here and holds "Level9" once
    // that file is spoiled below.
    EXPECT_EQ(generator.write(/*check=*/false), std::vector<std::string>{});
    EXPECT_EQ(generator.write(/*check=*/true), std::vector<std::string>{})
        << "regenerating gives the same bytes";
    // A fresh generator must agree too, so the bytes cannot depend on something the first one kept
    // from its earlier calls.
    EXPECT_EQ(LevelGenerator(content.dir).write(true), std::vector<std::string>{});

    {
        // The inner block closes the stream, so the new contents are on disk before the check
        // reads them.
        std::ofstream broken(content.dir / "scenes/Level9.json", std::ios::trunc);
        broken << "{}";
    }
    EXPECT_EQ(generator.write(true), std::vector<std::string>{"Level9"});

    std::string table;
    {
        std::ifstream in(content.dir / "levels/levels.json");
        table.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The quotes make the search match a whole value, and with them it is 6 characters long.
    // Level9's code must stay X33t in the shipped table for this to work: if it is not found,
    // replace throws std::out_of_range.
    table.replace(table.find("\"X33t\""), 6, "\"X33z\"");
    {
        std::ofstream out(content.dir / "levels/levels.json", std::ios::trunc);
        out << table;
    }
    // The first write filled this folder, so it is emptied again; otherwise the check that nothing
    // was written could not tell.
    fs::remove_all(content.dir / "scenes");
    fs::create_directories(content.dir / "scenes");
    try {
        // A new generator is made so that nothing the first one has read can stand in for the
        // edited table.
        LevelGenerator(content.dir).write(false);
        ADD_FAILURE() << "an unknown feature was taken";
    } catch (const LevelTableError& e) {
        EXPECT_EQ(std::string(e.what()), "Level9: code: unknown feature 'z'");
    }
    EXPECT_TRUE(fs::is_empty(content.dir / "scenes")) << "nothing is written";

    // The tool meets the same spoiled folder and must report the same message, with its own name
    // in front, and exit with 2.
    RunResult tool = runBinary(LEVELGEN_BINARY, "--content " + content.dir.string());
    EXPECT_EQ(tool.exitCode, 2);
    EXPECT_EQ(tool.output, "levelgen: Level9: code: unknown feature 'z'\n");
    EXPECT_TRUE(fs::is_empty(content.dir / "scenes")) << "nor by the tool";
}

TEST(LevelGenerator, AStepWithoutStringsNamesItsLevelAndKey) {
    ContentCopy content;
    {
        // The new table has one key with five of the six languages. tut_move is the first mission
        // step of Level1, so its missing ur text is what the error has to name.
        std::ofstream out(content.dir / "localization/missions.json", std::ios::trunc);
        out << R"({"tut_move": {"tr": "x", "en": "x", "ru": "x", "es": "x", "ar": "x"}})";
    }
    try {
        LevelGenerator(content.dir).build();
        ADD_FAILURE();
    } catch (const LevelTableError& e) {
        EXPECT_EQ(std::string(e.what()), "Level1: mission: \"tut_move\" has no ur text");
    }
}

// Searches depth first and gives the first match, an object before its own children, or nullptr.
// The pointer leads into the given Json, so it holds only while that document lives and is not
// changed.
const Json* findNamed(const Json& objects, const std::string& name) {
    for (const Json& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (const Json* found = findNamed(o["children"], name)) return found;
    }
    return nullptr;
}

// The object must have a components list, since a const lookup may not miss its key. Gives nullptr
// when no component has the type; most callers below dereference the result at once, so there the
// component has to exist.
const Json* componentOf(const Json& object, const std::string& type) {
    for (const Json& c : object["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// Counts only the objects of the given list, not their children. The match is by prefix, so "Kurt"
// counts Kurt1 and whatever else begins that way.
int countNamed(const Json& objects, const std::string& prefix) {
    int n = 0;
    for (const Json& o : objects)
        if (o.value("name", "").rfind(prefix, 0) == 0) ++n;
    return n;
}

// The generator's own scenes for the game's table: the blocks a row names, and the mission it tells.
TEST(LevelGenerator, EachRowsBlocksStandInItsLevelAndItsMissionStepsOpenOnTheRoad) {
    struct Case {
        int level;
        std::vector<std::string> steps;
        int deer, villagers, allies, wolves;
        bool ford;
    };
    // The four numbers are counts of objects by name prefix, and ford tells whether an object
    // named Water must be there. A change to one of these rows in the shipped table has to be
    // repeated here.
    const Case cases[] = {
        {1, {"tut_move", "tut_attack", "kill_all", "last_group"}, 0, 0, 0, 0, false},
        {2, {"exit", "tut_potion"}, 0, 0, 0, 0, false},
        {3, {"kill_all", "tut_bow", "tut_aim"}, 0, 0, 0, 0, false},
        {4, {"exit", "deer"}, 3, 0, 0, 0, false},
        {5, {"boss", "boss_near"}, 0, 0, 0, 0, false},
        {11, {"exit", "water", "last_group"}, 0, 3, 0, 0, true},
        {16, {"kill_all", "wolf", "last_group"}, 0, 3, 0, 1, false},
        {22, {"exit", "allies", "last_group"}, 0, 2, 2, 0, false},
        {60, {"final", "wolf", "boss_near"}, 0, 0, 4, 1, false},
    };
    LevelGenerator generator(fs::path(STEPPE_SOURCE_DIR) / "content");
    auto rows = readLevelTable(fs::path(STEPPE_SOURCE_DIR) / "content/levels/levels.json");
    for (const Case& c : cases) {
        // Levels count from 1 and rows from 0, so Level11 is rows[10].
        const LevelRow& row = rows[static_cast<size_t>(c.level - 1)];
        std::string what = "Level" + std::to_string(c.level);
        std::vector<std::string> keys;
        for (const MissionStep& step : generator.missionSteps(row))
            keys.push_back(step.key);
        EXPECT_EQ(keys, c.steps) << what;

        Json level = generator.level(row);
        const Json& objects = level["objects"];
        EXPECT_EQ(countNamed(objects, "Geyik"), c.deer) << what;
        EXPECT_EQ(countNamed(objects, "Koylu"), c.villagers) << what;
        EXPECT_EQ(countNamed(objects, "Muttefik"), c.allies) << what;
        EXPECT_EQ(countNamed(objects, "Kurt"), c.wolves) << what;
        EXPECT_EQ(findNamed(objects, "Water") != nullptr, c.ford) << what;
        // The expected strengths come from statsFor and not from fixed numbers, so a change of
        // balance needs no change here as long as the scene follows it.
        LevelStats stats = statsFor(c.level);
        // Without allies there is no Muttefik1, and findNamed would give a null pointer to
        // dereference. The wolves below are guarded for the same reason.
        if (c.allies > 0) {
            EXPECT_EQ((*componentOf(*findNamed(objects, "Muttefik1"), "HitBox"))["damage"], stats.allyHit)
                << what;
        }
        if (c.wolves > 0) {
            EXPECT_EQ((*componentOf(*findNamed(objects, "Kurt1"), "Kurt"))["attackStrenght"],
                      stats.wolfStrike)
                << what;
        }

        // Every step after the first has one volume opening it, in road order, none within reach of three
        // seconds' running from the start; each step has its six texts.
        double lastZ = 0;
        // The first step is open from the start, so the volumes begin at GorevAdimi2.
        for (size_t k = 2; k <= c.steps.size(); ++k) {
            const Json* volume = findNamed(objects, "GorevAdimi" + std::to_string(k));
            // This must stop the test, as the next line dereferences the pointer.
            ASSERT_NE(volume, nullptr) << what << " step " << k;
            double z = (*volume)["transform"]["position"][2].get<double>();
            // The second step's volume must lie beyond 18, three seconds at 6 a second, and each
            // later one beyond the volume before it. Volumes at 40 and then 30 would fail on the
            // second.
            EXPECT_GT(z, std::max(lastZ, 3 * 6.0)) << what << " step " << k;
            lastZ = z;
            EXPECT_EQ((*componentOf(*volume, "ColEnt"))["OnEnter"][0]["method"], "GelecekGorev") << what;
        }
        // Looks one past the last: with four steps, GorevAdimi5 must not exist.
        EXPECT_EQ(findNamed(objects, "GorevAdimi" + std::to_string(c.steps.size() + 1)), nullptr) << what;
        const Json& mission = *componentOf(*findNamed(objects, "Managers"), "Mission");
        // The field names are built from number and suffix, as in Gorev2, Gorev2Eng and Gorev2Rus.
        // A missing field reads as "" and so fails just like an empty one.
        for (size_t k = 1; k <= c.steps.size(); ++k)
            for (const char* suffix : {"", "Eng", "Rus", "Esp", "Arb", "Urdu"})
                EXPECT_FALSE(mission.value("Gorev" + std::to_string(k) + suffix, "").empty())
                    << what << k << suffix;
        EXPECT_FALSE(mission.contains("Gorev" + std::to_string(c.steps.size() + 1))) << what;
    }
    // A story's later steps come last, opened by its own events near the road's end: no volume of their own.
    const LevelRow& escortRow = rows[12];
    std::vector<std::string> escortKeys;
    for (const MissionStep& step : generator.missionSteps(escortRow))
        escortKeys.push_back(step.key);
    EXPECT_EQ(escortKeys, (std::vector<std::string>{"hostages", "last_group", "hostage_gate", "gate_open"}));
    Json escort = generator.level(escortRow);
    EXPECT_NE(findNamed(escort["objects"], "GorevAdimi2"), nullptr);
    EXPECT_EQ(findNamed(escort["objects"], "GorevAdimi3"), nullptr);
    EXPECT_EQ(findNamed(escort["objects"], "GorevAdimi4"), nullptr);
    // A rider's horse crosses the volumes: the hero's own body is off in the saddle.
    Json mounted = generator.level(rows[20]);
    const Json* horseStep = findNamed(mounted["objects"], "GorevAdimi2");
    ASSERT_NE(horseStep, nullptr);
    // The volume is therefore found by its ColEntOtherTag component, which must wait for the tag
    // "At"; the levels checked in the loop above use ColEnt.
    EXPECT_EQ((*componentOf(*horseStep, "ColEntOtherTag"))["Tag"], "At");
    Json first = generator.level(rows[0]);
    // kill_all is the third step of Level1, hence Gorev3. The text must carry the number of
    // enemies already filled in.
    EXPECT_EQ((*componentOf(*findNamed(first["objects"], "Managers"), "Mission"))["Gorev3Eng"],
              "Defeat every enemy. Enemies: 3");
}

// The committed scenes are what the generator makes of the committed table and parts.
TEST(LevelGenerator, TheCommittedScenesAreTheGeneratorsOwnBytes) {
    // With check set, the result names each scene that is out of date, so the failure shows which
    // ones.
    EXPECT_EQ(LevelGenerator(fs::path(STEPPE_SOURCE_DIR) / "content").write(/*check=*/true),
              std::vector<std::string>{})
        << "run build/tools/levelgen/levelgen and commit content/scenes";
}

// The splash and the menu are committed as the generator writes them; a menu label whose table lacks a
// language is refused, naming the scene and the key, and nothing is written.
TEST(MenuScenes, AreCommittedAsWrittenAndALabelWithoutItsLanguagesIsRefused) {
    // build() hands over the scenes as JSON by name, without files; sceneText turns them into the
    // text to compare.
    auto scenes = LevelGenerator(fs::path(STEPPE_SOURCE_DIR) / "content").build();
    for (const char* name : {"Splash", "Menu"}) {
        std::ifstream in(fs::path(STEPPE_SOURCE_DIR) / "content/scenes" / (std::string(name) + ".json"),
                         std::ios::binary);
        // The extra parentheses around the first argument keep this from being read as the
        // declaration of a function.
        std::string committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(committed, sceneText(scenes.at(name))) << name << ": regenerate with levelgen";
    }
    // Goes by position: an object put before the third one in the splash scene moves what is
    // looked up here.
    EXPECT_EQ(scenes.at("Splash")["objects"][2]["components"][0]["loadLevel"], "Menu");

    ContentCopy content;
    {
        // Play has five languages and no ur. The level table and the missions are left as copied,
        // so the refusal must come from the menu's label.
        std::ofstream out(content.dir / "localization/ui.json", std::ios::trunc);
        out << R"({"Play": {"tr": "Oyna", "en": "Play", "ru": "x", "es": "x", "ar": "x"}})";
    }
    try {
        LevelGenerator(content.dir).write(false);
        ADD_FAILURE() << "a label without Urdu was taken";
    } catch (const LevelTableError& e) {
        EXPECT_EQ(std::string(e.what()), "Menu: label: \"Play\" has no ur text");
    }
    // The levels' own inputs are still good, so an empty folder shows that all scenes are made
    // before the first is saved.
    EXPECT_TRUE(fs::is_empty(content.dir / "scenes")) << "nothing is written";
}

} // namespace
} // namespace steppe::levelgen

namespace steppe::levelgen {
namespace {

// The help lists exactly the feature letters a row's code takes, so it cannot fall behind the table.
TEST(LevelGenerator, HelpListsItsOptionsAndEveryFeatureLetter) {
    RunResult help = runBinary(LEVELGEN_BINARY, "--help");
    ASSERT_EQ(help.exitCode, 0) << help.output;
    for (const char* option : {"--content DIR", "--check", "--stress FILE"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    // In ASCII six signs lie between 'Z' and 'a'; isalpha skips them.
    for (char letter = 'A'; letter <= 'z'; ++letter) {
        if (!std::isalpha(static_cast<unsigned char>(letter))) continue;
        // An entry is a line that begins with two spaces and the letter, then a space, or "N " for
        // a letter that takes a number. The line break in the search keeps letters inside the
        // descriptions from counting.
        const bool listed = help.output.find("\n  " + std::string(1, letter) + " ") != std::string::npos ||
                            help.output.find("\n  " + std::string(1, letter) + "N ") != std::string::npos;
        bool taken = false;
        // Each letter is tried bare and with a number, such as "K1t" and "K1t1", since some need
        // the number. One accepted form is enough.
        for (const std::string& code : {std::string("K1") + letter, std::string("K1") + letter + "1"}) {
            try {
                parseLevelCode(7, code);
                taken = true;
            } catch (const LevelTableError& e) {
                // A goal letter is no feature; "r" and the story letters refuse a kill goal's row by rule.
                taken = taken || std::string(e.what()).find("unknown feature") == std::string::npos;
            }
        }
        // The goal letters are listed in the help as well, but this test cannot learn them from
        // the parser's answer, so a new goal letter has to be added here.
        const bool goal = letter == 'K' || letter == 'X' || letter == 'B';
        // Works both ways: a letter the parser takes but the help omits fails, and so does one the
        // help lists but the parser does not know.
        EXPECT_EQ(listed, taken || goal) << "letter " << letter << "\n" << help.output;
    }
}

} // namespace
} // namespace steppe::levelgen
