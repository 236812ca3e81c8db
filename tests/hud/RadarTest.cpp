/*
 * Loads small scenes into a real world, steps it frame by frame and reads back the marker objects
 * the radar keeps there. radarScene and target build the scene JSON, RadarWorld loads and steps
 * it, and markers and shown turn the pool into plain values to compare. The scale throughout is
 * 2.5 radar units to a metre, 100 units over 40 m. A scene has to be loaded and stepped at least
 * once before its markers are read.
 */
#include "hud/Radar.h"
#include "hud/RadarTarget.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace steppe::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct RadarWorld {
    void load(const Json& scene) { world.scenes().loadDocument(scene, "Radar.json"); }
    // Steps of fixed length, so a count of frames is also a span of game time: 7 frames are about
    // 0.117 s at time scale 1.
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            world.step(kFrame);
    }
    GameObject& object(const std::string& name) {
        GameObject* found = world.find(name);
        // Throwing ends the test with the missing name instead of dereferencing null.
        if (!found) throw std::runtime_error("no object " + name);
        return *found;
    }
    World world;
};

// A hero off the origin, a main camera turned by `yaw`, a radar of radius 100 over 40 m and the targets.
Json radarScene(float yaw, bool rotateMap, const Json& targets, int markers = 32) {
    // The hero and the camera stand apart so that offsets taken from the wrong one show up: at yaw
    // 0 a target 20 m ahead of the hero belongs at 50, but is 24 m ahead of the camera, which
    // would give 60.
    Json objects = Json::array(
        {{{"id", "hero"}, {"name", "Karakter"}, {"transform", {{"position", {5, 0, -3}}}}},
         {{"name", "Main Camera"},
          {"tag", "MainCamera"},
          {"transform", {{"position", {5, 2, -7}}, {"rotation", {0, yaw, 0}}}},
          {"components", {{{"type", "Camera"}}}}},
         {{"name", "Radar"},
          {"components",
           {{{"type", "RectTransform"}, {"sizeDelta", {200, 200}}},
            {{"type", "Image"}},
            {{"type", "Radar"},
             {"player", {{"ref", "hero"}}},
             {"rotateMap", rotateMap},
             {"markers", markers},
             {"arrow", {{"ref", "arrow"}}}}}},
          {"children",
           {{{"id", "arrow"}, {"name", "Arrow"}, {"components", {{{"type", "RectTransform"}}}}}}}}});
    for (const Json& target : targets)
        objects.push_back(target);
    return {{"objects", objects}};
}

Json target(const std::string& name, Vec3 position, const std::string& kind = "ally",
            const std::string& tag = "Untagged") {
    return {{"name", name},
            {"tag", tag},
            {"transform", {{"position", {position.x, position.y, position.z}}}},
            {"components", {{{"type", "RadarTarget"}, {"kind", kind}}}}};
}

struct Marker {
    Vec2 position;
    float alpha = 0;
};

// Reads the whole pool, hidden markers included, as copies that later frames don't change. Names
// are tried from Marker0 upwards until one is not found, so a gap in the numbering would cut the
// list short.
std::vector<Marker> markers(RadarWorld& game) {
    std::vector<Marker> out;
    for (int i = 0;; ++i) {
        GameObject* marker = game.world.find("Marker" + std::to_string(i));
        if (!marker) return out;
        out.push_back({marker->getComponent<RectTransform>()->anchoredPosition,
                       marker->getComponent<Image>()->color.a});
    }
}

// Keeps the pool's order, so the last entry is the farthest target shown. A marker with alpha 0
// counts as hidden though its object still exists.
std::vector<Marker> shown(RadarWorld& game) {
    std::vector<Marker> out;
    for (const Marker& m : markers(game))
        if (m.alpha > 0) out.push_back(m);
    return out;
}

TEST(Radar, PlacesAndFadesMarkersByTheirOffsetAndTheCamerasYaw) {
    struct Case {
        float yaw;
        bool rotateMap;
        // Expected radar positions of the targets ahead, right, behind; and where the arrow points.
        Vec2 ahead, right, behind, arrowTip;
    };
    const Case cases[] = {
        {0, true, {0, 50}, {75, 0}, {0, -87.5f}, {0, 1}},
        {90, true, {0, 50}, {75, 0}, {0, -87.5f}, {0, 1}},
        {0, false, {0, 50}, {75, 0}, {0, -87.5f}, {0, 1}},
        {90, false, {50, 0}, {0, -75}, {-87.5f, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " rotateMap " << c.rotateMap);
        float yaw = c.yaw * kDegToRad;
        Vec3 hero{5, 0, -3};
        // Yaw 0 looks along +z and yaw 90 along +x. The targets turn with the camera, so a
        // rotating map expects the same positions at both yaws, while at yaw 90 the north-up map
        // has the target ahead at (50, 0).
        Vec3 forward{std::sin(yaw), 0, std::cos(yaw)};
        Vec3 right{std::cos(yaw), 0, -std::sin(yaw)};
        RadarWorld game;
        // The targets are not listed by distance: 20, 30, 35, 40.2 and 0 m. The order expected
        // below can therefore come only from the radar's sorting.
        game.load(radarScene(c.yaw, c.rotateMap,
                             {target("Ahead", hero + forward * 20), target("AtFadeStart", hero + right * 30),
                              target("Halfway", hero - forward * 35), target("Beyond", hero + right * 40.2f),
                              target("OnHero", hero)}));
        game.frames(1);
        auto all = markers(game);
        // Stops here on a wrong pool size, before the loop indexes into the list.
        ASSERT_EQ(all.size(), 32u);
        // Nearest first: the one on the hero, then ahead, at the fade start and halfway through the fade.
        const Marker expected[] = {{{0, 0}, 1}, {c.ahead, 1}, {c.right, 1}, {c.behind, 0.5f}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(all[i].position.x, expected[i].position.x, 0.01f);
            EXPECT_NEAR(all[i].position.y, expected[i].position.y, 0.01f);
            EXPECT_NEAR(all[i].alpha, expected[i].alpha, 0.01f);
        }
        EXPECT_EQ(shown(game).size(), 4u); // the one beyond the edge is hidden
        // The arrow's tip points up the radar, or where the camera looks on a north-up map.
        Vec3 tip = game.object("Arrow").transform().up();
        EXPECT_NEAR(tip.x, c.arrowTip.x, 0.01f);
        EXPECT_NEAR(tip.y, c.arrowTip.y, 0.01f);
    }
}

TEST(Radar, DropsDyingSoldiersAndDestroyedTargetsAndShowsTheNearestWhenThePoolIsFull) {
    RadarWorld game;
    Json targets = Json::array();
    // Soldiers stand 0.5 m apart straight ahead, from 0.5 m to 20 m, all nearer than the 30 m
    // where fading starts. Distance alone decides which 32 of the 40 get a marker.
    for (int i = 0; i < 40; ++i)
        targets.push_back(target("Soldier" + std::to_string(i), {5, 0, -3 + 0.5f * static_cast<float>(i + 1)},
                                 "enemy", "Enemy"));
    game.load(radarScene(0, true, targets));
    int lines = 0;
    game.world.trace().addListener([&](const Trace::Line&) { ++lines; });
    game.frames(1);
    ASSERT_EQ(shown(game).size(), 32u);
    // Soldier31 is 16 m away, which gives 40; the 40th soldier would be at 50.
    EXPECT_NEAR(shown(game).back().position.y, 32 * 0.5f * 2.5f, 0.01f); // the 32nd nearest, not the 40th

    // Fewer than the pool: one retagged while dying, one destroyed; both marker slots are free again.
    for (int i = 2; i < 40; ++i)
        game.world.destroy(game.object("Soldier" + std::to_string(i)));
    // Leaves time for a redraw before the markers are read again.
    game.frames(7);
    ASSERT_EQ(shown(game).size(), 2u);
    // The object and its enemy kind stay; only the tag changes, and that alone has to take its
    // marker away.
    game.object("Soldier0").setTag("Untagged");
    game.world.destroy(game.object("Soldier1"));
    game.frames(7);
    EXPECT_TRUE(shown(game).empty());

    // Redraws write nothing to the trace; only the destroys above did.
    lines = 0;
    // Ten seconds of game time, long enough for many redraws.
    game.frames(600);
    EXPECT_EQ(lines, 0);
}

TEST(Radar, FreezesWithTheGame) {
    RadarWorld game;
    game.load(radarScene(0, true, Json::array({target("Ally", {5, 0, 7})})));
    game.frames(1);
    ASSERT_NEAR(shown(game).at(0).position.y, 25, 0.01f);
    game.world.setTimeScale(0);
    // Moves the ally from 10 m to 20 m ahead, so its marker belongs at 50 instead of 25, but not
    // until time runs again.
    game.object("Ally").transform().setPosition({5, 0, 17});
    game.frames(30);
    EXPECT_NEAR(shown(game).at(0).position.y, 25, 0.01f);
    game.world.setTimeScale(1);
    game.frames(7);
    EXPECT_NEAR(shown(game).at(0).position.y, 50, 0.01f);
}

} // namespace
} // namespace steppe::test
