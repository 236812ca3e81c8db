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
    Fragment soldier(Json::parse(R"([{"name": "${name}", "transform": {"position": ["${x}", 1, 30]},
                                      "components": [{"type": "Mob", "maxHealth": "${health}", "label": "${name} of ${x}"}]}])"),
                     "soldier");
    Json objects = soldier.objects({{"name", "Asker2"}, {"x", -1.5}, {"health", 108}});
    EXPECT_EQ(objects[0]["name"], "Asker2");
    EXPECT_EQ(objects[0]["transform"]["position"][0], -1.5);
    EXPECT_EQ(objects[0]["components"][0]["maxHealth"], 108) << "a whole placeholder keeps its number";
    EXPECT_EQ(objects[0]["components"][0]["label"], "Asker2 of -1.5");
    EXPECT_THROW(soldier.objects({{"name", "A"}}), LevelTableError) << "an unbound placeholder";
}

TEST(Overrides, MergeByNameIntoObjectsComponentsAndChildren) {
    Json level = Json::parse(R"({"objects": [
        {"name": "Asker1", "tag": "Enemy", "components": [{"type": "Mob", "maxHealth": 100, "range": 2}],
         "children": [{"name": "Govde", "active": true}]}]})");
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
    EXPECT_EQ(text, sceneText(Json::parse(text)));
    EXPECT_EQ(Json::parse(text), doc);
}

// The content folder's table and parts, copied so a test may break them.
struct ContentCopy {
    fs::path dir = fs::temp_directory_path() /
                   ("levelgen-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ContentCopy() {
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::copy(fs::path(STEPPE_SOURCE_DIR) / "content/levels", dir / "levels", fs::copy_options::recursive);
        fs::copy(fs::path(STEPPE_SOURCE_DIR) / "content/localization", dir / "localization",
                 fs::copy_options::recursive);
    }
    ~ContentCopy() { fs::remove_all(dir); }
};

TEST(LevelGenerator, TheSameInputsWriteTheSameBytesAndABadRowWritesNothing) {
    ContentCopy content;
    LevelGenerator generator(content.dir);
    EXPECT_EQ(generator.write(/*check=*/false), std::vector<std::string>{});
    EXPECT_EQ(generator.write(/*check=*/true), std::vector<std::string>{})
        << "regenerating gives the same bytes";
    EXPECT_EQ(LevelGenerator(content.dir).write(true), std::vector<std::string>{});

    {
        std::ofstream broken(content.dir / "scenes/Level9.json", std::ios::trunc);
        broken << "{}";
    }
    EXPECT_EQ(generator.write(true), std::vector<std::string>{"Level9"});

    std::string table;
    {
        std::ifstream in(content.dir / "levels/levels.json");
        table.assign(std::istreambuf_iterator<char>(in), {});
    }
    table.replace(table.find("\"X33t\""), 6, "\"X33z\"");
    {
        std::ofstream out(content.dir / "levels/levels.json", std::ios::trunc);
        out << table;
    }
    fs::remove_all(content.dir / "scenes");
    fs::create_directories(content.dir / "scenes");
    try {
        LevelGenerator(content.dir).write(false);
        ADD_FAILURE() << "an unknown feature was taken";
    } catch (const LevelTableError& e) {
        EXPECT_EQ(std::string(e.what()), "Level9: code: unknown feature 'z'");
    }
    EXPECT_TRUE(fs::is_empty(content.dir / "scenes")) << "nothing is written";

    RunResult tool = runBinary(LEVELGEN_BINARY, "--content " + content.dir.string());
    EXPECT_EQ(tool.exitCode, 2);
    EXPECT_EQ(tool.output, "levelgen: Level9: code: unknown feature 'z'\n");
    EXPECT_TRUE(fs::is_empty(content.dir / "scenes")) << "nor by the tool";
}

TEST(LevelGenerator, AStepWithoutStringsNamesItsLevelAndKey) {
    ContentCopy content;
    {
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

// The splash and the menu are committed as the generator writes them; a menu label whose table lacks a
// language is refused, naming the scene and the key, and nothing is written.
TEST(MenuScenes, AreCommittedAsWrittenAndALabelWithoutItsLanguagesIsRefused) {
    auto scenes = LevelGenerator(fs::path(STEPPE_SOURCE_DIR) / "content").build();
    for (const char* name : {"Splash", "Menu"}) {
        std::ifstream in(fs::path(STEPPE_SOURCE_DIR) / "content/scenes" / (std::string(name) + ".json"),
                         std::ios::binary);
        std::string committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(committed, sceneText(scenes.at(name))) << name << ": regenerate with levelgen";
    }
    EXPECT_EQ(scenes.at("Splash")["objects"][2]["components"][0]["loadLevel"], "Menu");

    ContentCopy content;
    {
        std::ofstream out(content.dir / "localization/ui.json", std::ios::trunc);
        out << R"({"Play": {"tr": "Oyna", "en": "Play", "ru": "x", "es": "x", "ar": "x"}})";
    }
    try {
        LevelGenerator(content.dir).write(false);
        ADD_FAILURE() << "a label without Urdu was taken";
    } catch (const LevelTableError& e) {
        EXPECT_EQ(std::string(e.what()), "Menu: label: \"Play\" has no ur text");
    }
    EXPECT_TRUE(fs::is_empty(content.dir / "scenes")) << "nothing is written";
}

} // namespace
} // namespace steppe::levelgen
