/*
 * Checks how fog, sky, quality, particles and trails behave as scenes load and frames pass. The
 * settings tests load small JSON scenes one after another into a single world and read the service
 * back, so a later check also shows whether the earlier scene's values were dropped or, for
 * quality, kept. The particle and trail tests step whole frames, and their expected counts rest on
 * 60 frames making one second.
 */
#include "platform/media/ParticleSystem.h"
#include "platform/media/QualitySettings.h"
#include "platform/media/RenderSettings.h"
#include "platform/media/TrailRenderer.h"
#include "tests/platform/media/MediaTestWorld.h"

#include <gtest/gtest.h>

namespace steppe {
namespace {

nlohmann::ordered_json sceneWithSettings(nlohmann::ordered_json settings) {
    return {{"settings", std::move(settings)}, {"objects", nlohmann::ordered_json::array()}};
}

TEST(RenderSettings, FogComesFromEachScene) {
    test::MediaTestWorld t;
    auto& render = t.world().service<RenderSettings>();
    t.loadScene("Misty", sceneWithSettings(
                             {{"fog", {{"enabled", true}, {"color", {0.1, 0.2, 0.3}}, {"density", 0.05}}}}));
    EXPECT_TRUE(render.fogEnabled());
    EXPECT_FLOAT_EQ(render.fog().density, 0.05f);
    EXPECT_FLOAT_EQ(render.fog().color.z, 0.3f);

    render.setFog(false); // a fog-free camera switches it off around its draw
    EXPECT_FALSE(render.fogEnabled());
    // Only the switch has changed: the scene's density is still there for when fog is turned on
    // again.
    EXPECT_FLOAT_EQ(render.fog().density, 0.05f);

    // A scene that names no fog goes back to the defaults instead of inheriting Misty's.
    t.loadScene("Clear", sceneWithSettings(nlohmann::ordered_json::object()));
    EXPECT_EQ(render.fog(), FogSettings{});
    t.loadScene("Plain", sceneWithSettings({{"fog", true}}));
    EXPECT_TRUE(render.fogEnabled());

    // Drops the lines of the earlier loads, so the count below covers this load alone.
    t.lines.clear();
    // One unknown key refuses the whole block: enabled is true here and fog was on in the scene
    // before, yet it ends up off.
    t.loadScene("Broken", sceneWithSettings({{"fog", {{"enabled", true}, {"colour", {1, 1, 1}}}}}));
    EXPECT_FALSE(render.fogEnabled());
    auto logs = t.ofKind("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["level"], "error");
    EXPECT_NE(logs[0]["text"].get<std::string>().find("colour"), std::string::npos);
}

TEST(RenderSettings, TheSkyComesFromEachSceneAndABadOneIsRefusedWithALine) {
    test::MediaTestWorld t;
    auto& render = t.world().service<RenderSettings>();
    t.loadScene(
        "Dusk",
        sceneWithSettings({{"sky", {{"sun", {0, 0, 2}}, {"zenith", {0.2, 0.2, 0.4}}, {"sunShown", false}}}}));
    EXPECT_FLOAT_EQ(render.sky().sun.z, 1.0f) << "the sun is a direction";
    EXPECT_FLOAT_EQ(render.sky().zenith.z, 0.4f);
    EXPECT_FALSE(render.sky().sunShown);

    t.loadScene("Noon", sceneWithSettings(nlohmann::ordered_json::object()));
    EXPECT_EQ(render.sky(), SkySettings{});

    // A sun of no length gives no direction, a colour can't be text, and sunshown differs from
    // sunShown in case. Each must leave the default sky and log one line.
    for (auto bad : {nlohmann::ordered_json{{"sun", {0, 0, 0}}}, nlohmann::ordered_json{{"zenith", "blue"}},
                     nlohmann::ordered_json{{"sunshown", true}}}) {
        t.lines.clear();
        t.loadScene("Broken", sceneWithSettings({{"sky", bad}}));
        EXPECT_EQ(render.sky(), SkySettings{}) << bad.dump();
        EXPECT_EQ(t.ofKind("log").size(), 1u) << bad.dump();
    }
}

TEST(QualitySettings, LevelsAndScaleLastAcrossScenes) {
    test::MediaTestWorld t;
    auto& quality = t.world().service<QualitySettings>();
    EXPECT_EQ(QualitySettings::names().size(), 6u);
    EXPECT_EQ(quality.level(), QualitySettings::kStartLevel);
    // Levels run from 0 to 5, one for each of the six names, and a request outside them is
    // clamped: 9 gives 5 and -1 gives 0.
    for (auto [asked, got] : {std::pair{5, 5}, {0, 0}, {9, 5}, {-1, 0}}) {
        quality.setLevel(asked);
        EXPECT_EQ(quality.level(), got) << asked;
    }
    quality.setLevel(1);
    quality.setResolutionScale(0.75f);
    // A scale of zero is ignored, so the 0.75 set just before must survive it.
    quality.setResolutionScale(0);
    t.loadScene("Next", sceneWithSettings(nlohmann::ordered_json::object()));
    EXPECT_EQ(quality.level(), 1);
    EXPECT_FLOAT_EQ(quality.resolutionScale(), 0.75f);
}

TEST(ParticleSystem, EmitsAtItsRateOnlyWhileEmissionIsOnAndTimeRuns) {
    test::MediaTestWorld t;
    t.loadScene(
        "Blood",
        {{"objects",
          {{{"name", "Blood"}, {"components", {{{"type", "ParticleSystem"}, {"rateOverTime", 30}}}}}}}});
    auto* blood = t.world().find("Blood")->getComponent<ParticleSystem>();
    ASSERT_TRUE(blood->isPlaying());
    t.stepFrames(60);
    EXPECT_EQ(blood->emitted(), 30);

    blood->SetEmission(false);
    t.stepFrames(60);
    EXPECT_EQ(blood->emitted(), 30);
    EXPECT_FALSE(blood->isEmitting());
    blood->Emit(12); // a burst needs no emission module
    EXPECT_EQ(blood->emitted(), 42);

    blood->SetEmission(true);
    // Emission is on again, so only the stopped clock can hold the count at 42.
    t.world().setTimeScale(0);
    t.stepFrames(60);
    EXPECT_EQ(blood->emitted(), 42);
}

TEST(ParticleSystem, OneCycleEndsAfterItsDuration) {
    test::MediaTestWorld t;
    auto& burst = t.world().createObject("Burst").addComponent<ParticleSystem>();
    // Stopped while its fields are set, so the cycle counted below starts at Play with these
    // values.
    burst.Stop();
    burst.looping = false;
    burst.duration = 0.5f;
    burst.rateOverTime = 60;
    burst.Play();
    // Twice the duration: 0.5 s at 60 a second gives 30 particles, and the second half adds none.
    t.stepFrames(60);
    EXPECT_FALSE(burst.isPlaying());
    EXPECT_EQ(burst.emitted(), 30);
}

TEST(TrailRenderer, KeepsOnlyItsLastSecondsAndStopsWhenNotEmitting) {
    test::MediaTestWorld t;
    GameObject& arrow = t.world().createObject("Arrow");
    auto& trail = arrow.addComponent<TrailRenderer>();
    trail.time = 0.5f;
    // One unit a frame, so a point's z is the number of the frame that laid it.
    for (int i = 0; i < 60; ++i) {
        arrow.transform().translate({0, 0, 1}, Space::World);
        t.stepFrames(1);
    }
    // Points of the last half second, laid once a frame.
    EXPECT_EQ(trail.points().size(), 30u);
    EXPECT_FLOAT_EQ(trail.points().back().z, 60);

    trail.SetEmitting(false);
    arrow.transform().translate({0, 0, 1}, Space::World);
    t.stepFrames(1);
    EXPECT_FLOAT_EQ(trail.points().back().z, 60);
    // The newest point is now 31 frames old, just past the 30 that half a second holds, so even
    // that one has gone.
    t.stepFrames(30);
    EXPECT_TRUE(trail.points().empty());
}

} // namespace
} // namespace steppe
