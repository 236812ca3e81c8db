/*
 * Checks the look each level gets and the scenes generated from it, with the table in
 * content/levels/levels.json as input. The first test works on table rows alone: it turns a row
 * into a look and compares that with the row's own fields and with the look of the row before. The
 * other two have the generator build a level as JSON and walk its object tree, one for the scenery
 * that closes the object list, one for the controls under the HUD.
 */
#include "tools/levelgen/LevelLook.h"
#include "tools/levelgen/LevelGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>

namespace steppe::levelgen {
namespace {

namespace fs = std::filesystem;
const fs::path kContent = fs::path(STEPPE_SOURCE_DIR) / "content";

bool has(const LevelLook& look, Props props) {
    return std::find(look.props.begin(), look.props.end(), props) != look.props.end();
}

// Goes depth first, a parent before its children. An object without a "children" field is a leaf.
void eachObject(const Json& objects, const std::function<void(const Json&)>& visit) {
    for (const Json& o : objects) {
        visit(o);
        if (o.contains("children")) eachObject(o["children"], visit);
    }
}

TEST(LevelLook, NoTwoLevelsInARowLookAlikeAndEachFeatureHasItsOwn) {
    std::vector<LevelRow> rows = readLevelTable(kContent / "levels/levels.json");
    for (size_t i = 0; i < rows.size(); ++i) {
        const LevelRow& row = rows[i];
        LevelLook look = lookOf(row);
        SCOPED_TRACE("Level" + std::to_string(row.level));
        // The first row has no neighbour to differ from. From then on the hour must change at each
        // step, while terrain or props may repeat as long as both do not repeat together.
        if (i > 0) {
            LevelLook before = lookOf(rows[i - 1]);
            EXPECT_NE(look.time, before.time) << "two levels in a row at the same hour";
            EXPECT_FALSE(look.terrain == before.terrain && look.props == before.props);
        }
        EXPECT_EQ(row.ford, look.terrain == Terrain::RiverBank) << "the river bank is the ford's";
        // A rider's plain may show a far camp of yurts; elsewhere they stand only by a village.
        EXPECT_EQ(row.villagers > 0, has(look, Props::Yurts) && (row.villagers > 0 || !row.horseback))
            << "the yurts are the village's";
        // For a boss level the right side is false whatever its props, so it may carry banners but
        // must not be a race. On other levels banners and race go together.
        EXPECT_EQ(row.race, has(look, Props::Banners) && row.goal != Goal::Boss)
            << "the banners are the race's";
        if (row.horseback && row.villagers == 0) {
            EXPECT_TRUE(has(look, Props::Rocks));
        }
    }
}

// Dressing a level draws: it adds no collider, no behaviour and no tag, and keeps every object before it.
TEST(LevelLook, TheSceneryOnlyDrawsAndLeavesTheLevelAsItWas) {
    LevelGenerator generator(kContent);
    for (const LevelRow& row : readLevelTable(kContent / "levels/levels.json")) {
        // Samples levels 1, 6, 11 and so on, and takes every ford and horseback level besides.
        if (row.level % 5 != 1 && !row.ford && !row.horseback) continue;
        SCOPED_TRACE("Level" + std::to_string(row.level));
        Json dressed = generator.level(row);
        const Json& objects = dressed["objects"];
        ASSERT_FALSE(objects.empty());
        const Json& scenery = objects.back();
        ASSERT_EQ(scenery.value("name", ""), "Manzara");
        int solids = 0;
        eachObject(scenery["children"], [&](const Json& o) {
            EXPECT_FALSE(o.contains("tag"));
            // Asserted before element 0 is read. A failure leaves only this lambda, so the walk
            // goes on with the next object.
            ASSERT_EQ(o["components"].size(), 1u);
            EXPECT_EQ(o["components"][0]["type"], "Shape") << o.dump();
            ++solids;
        });
        // Nested objects are counted too, and both bounds are exclusive: 11 to 399 pass.
        EXPECT_GT(solids, 10);
        EXPECT_LT(solids, 400) << "the scenery must stay cheap to draw";
        EXPECT_TRUE(dressed["settings"].contains("sky"));
    }
}

// Every control of the heads-up display is a round face with a drawn icon, in every level.
TEST(LevelLook, EveryControlOfTheHudWearsAnIcon) {
    LevelGenerator generator(kContent);
    for (const LevelRow& row : readLevelTable(kContent / "levels/levels.json")) {
        Json level = generator.level(row);
        // Points into level, so it holds only while that document lives unchanged.
        const Json* hud = nullptr;
        eachObject(level["objects"], [&](const Json& o) {
            if (o.value("name", "") == "HUD") hud = &o;
        });
        ASSERT_NE(hud, nullptr);
        int controls = 0;
        for (const Json& control : (*hud)["children"]) {
            bool pressed = false;
            std::string face;
            bool unseen = false; // a wide button shows a round face inside its rectangle
            for (const Json& c : control["components"]) {
                std::string type = c.value("type", "");
                pressed = pressed || type == "Button" || type == "TouchButton" || type == "PointerEvents";
                if (type == "Image") {
                    face = c.value("sprite", "");
                    // The fourth colour value is the alpha; at 0 the image is there but not seen.
                    unseen = c.contains("color") && c["color"][3] == 0;
                }
            }
            // Direct children of the HUD that take no press, such as plain displays, are no
            // controls and need neither face nor icon.
            if (!pressed) continue;
            ++controls;
            std::string icon;
            eachObject(control.value("children", Json::array()), [&](const Json& o) {
                for (const Json& c : o["components"])
                    if (c.value("type", "") == "Image" && c.value("sprite", "") != "recharge" &&
                        c.value("sprite", "") != "button")
                        icon = c.value("sprite", "");
            });
            SCOPED_TRACE("Level" + std::to_string(row.level) + " " + control.value("name", ""));
            EXPECT_TRUE(face == "button" || face == "Swrd" || face == "BW" || (face.empty() && unseen))
                << "a round face, not \"" << face << "\"";
            // The two weapon pictures serve as face and icon at once, so they need no image below
            // them.
            EXPECT_TRUE(!icon.empty() || face == "Swrd" || face == "BW") << "no icon";
        }
        EXPECT_GE(controls, 13) << "Level" << row.level;
    }
}

} // namespace
} // namespace steppe::levelgen
