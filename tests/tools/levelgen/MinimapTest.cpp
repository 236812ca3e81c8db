/*
 * Checks the radar and the map camera in the level scenes the generator builds from the content
 * folder. built() makes the scenes once for both tests, which walk each level through eachObject
 * and look into objects with componentOf. Scenes whose names don't start with "Level" are left
 * out.
 */
#include "tools/levelgen/LevelGenerator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace steppe::levelgen {
namespace {

const std::map<std::string, Json>& built() {
    static const std::map<std::string, Json> scenes = LevelGenerator(STEPPE_SOURCE_DIR "/content").build();
    return scenes;
}

// Visits parents before their children and passes null as the parent of a top-level object. The
// pointers lead into the JSON being walked.
void eachObject(const Json& objects, const std::function<void(const Json&, const Json*)>& visit,
                const Json* parent = nullptr) {
    for (const Json& o : objects) {
        visit(o, parent);
        if (o.contains("children")) eachObject(o["children"], visit, &o);
    }
}

// The contains check has to come first, because operator[] on a const Json must not be used with a
// missing key.
const Json* componentOf(const Json& object, const std::string& type) {
    if (!object.contains("components")) return nullptr;
    for (const Json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

int indexOf(const Json& children, const std::string& name) {
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].value("name", "") == name) return static_cast<int>(i);
    return -1;
}

// What the radar shows of a level's objects, by their tag, name and behaviours; null for what it does not.
const char* expectedKind(const Json& o) {
    const std::string name = o.value("name", ""), tag = o.value("tag", "");
    // The tags are tested first, so an object tagged Enemy is expected as "enemy" even if it also
    // holds a Bot or Kurt component.
    if (tag == "Enemy") return "enemy";
    if (tag == "Rehine") return "hostage";
    if (name == "Emanetci") return "story";
    // The name alone isn't enough: a Goal that ends its level through another component than Level
    // isn't expected as an exit.
    if (name == "Goal" && componentOf(o, "Level")) return "exit";
    if (componentOf(o, "Bot") || componentOf(o, "Kurt") || name == "Bozkurt") return "ally";
    return nullptr;
}

TEST(Minimap, EveryLevelShowsItsPeopleAndExitOnTheRadar) {
    for (const auto& [name, level] : built()) {
        if (name.rfind("Level", 0) != 0) continue;
        SCOPED_TRACE(name);
        int targets = 0;
        eachObject(level["objects"], [&](const Json& o, const Json*) {
            const Json* target = componentOf(o, "RadarTarget");
            const char* kind = expectedKind(o);
            if (!kind) {
                EXPECT_EQ(target, nullptr) << o.value("name", "") << " is on the radar";
                return;
            }
            // A failed ASSERT leaves only the lambda, so the walk goes on with the next object.
            ASSERT_NE(target, nullptr) << o.value("name", "") << " is not on the radar";
            EXPECT_EQ((*target)["kind"], kind) << o.value("name", "");
            ++targets;
        });
        // Without this, a level in which no object matched a kind would pass.
        EXPECT_GT(targets, 1);
    }
}

TEST(Minimap, TheRadarSitsUnderTheMenusAndTheMapCameraDrawsIntoTheMapPanelOnly) {
    for (const auto& [name, level] : built()) {
        if (name.rfind("Level", 0) != 0) continue;
        SCOPED_TRACE(name);
        int radars = 0, mapCameras = 0;
        eachObject(level["objects"], [&](const Json& o, const Json* parent) {
            const std::string own = o.value("name", "");
            if (own == "HaritaPanel") {
                EXPECT_EQ(componentOf(o, "Image"), nullptr) << "a fill would hide the map";
            }
            if (own == "Radar") {
                ++radars;
                ASSERT_NE(parent, nullptr);
                EXPECT_EQ((*parent)["name"], "HUD");
                const Json& hud = (*parent)["children"];
                // The order among the HUD's children stands for what covers what: the radar comes
                // after the map panel and before the pause menu, which is to lie over it.
                EXPECT_GT(indexOf(hud, "Radar"), indexOf(hud, "HaritaPanel"));
                EXPECT_LT(indexOf(hud, "Radar"), indexOf(hud, "PauseMenu"));
                const Json& rect = *componentOf(o, "RectTransform");
                EXPECT_EQ(rect["anchorMin"], Json::array({1, 1})) << "the top right";
                ASSERT_NE(componentOf(o, "Radar"), nullptr);
            }
            if (own == "HaritaKamera") {
                ++mapCameras;
                ASSERT_NE(parent, nullptr);
                EXPECT_EQ((*parent)["name"], "Karakter");
                EXPECT_EQ(o["transform"]["position"], Json::array({0, 40, 0}));
                ASSERT_NE(componentOf(o, "StaticCamera"), nullptr);
                const Json* camera = componentOf(o, "Camera");
                ASSERT_NE(camera, nullptr);
                EXPECT_EQ((*camera)["viewportWidget"]["ref"], "HaritaPanel");
                EXPECT_GT((*camera)["depth"].get<double>(), 0) << "drawn after the player's view";
            }
        });
        EXPECT_EQ(radars, 1);
        EXPECT_EQ(mapCameras, 1);
    }
}

} // namespace
} // namespace steppe::levelgen
