/*
 * Loads a two-object scene into a World, sets a shared counter and some input, then reads a table
 * of paths through FieldProbe::read and checks each JSON value it gives back. The scene has to be
 * loaded and stepped before the reads, since the object paths are looked up in that world.
 * FieldProbe::checkPath then gets faulty paths without a world and has to answer each with a
 * message.
 */
#include "app/FieldProbe.h"

#include "combat/CanBari.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

namespace steppe {
namespace {

using Json = nlohmann::ordered_json;

Json clip(const char* name) {
    return {{"name", name}, {"length", 1}};
}

TEST(FieldProbe, ReadsTransformsFlagsSharedCountersAndInput) {
    WorldOptions options;
    options.contentDir = STEPPE_SOURCE_DIR "/content";
    World world(options);
    // Switched off here so that the probe has to read the flag from the scene; CanBari below
    // leaves it out and reads as enabled.
    Json figher = {{"type", "Figher"}, {"enabled", false}};
    for (const char* c : {"attack1", "attack2", "attack3", "attack4", "attackArrow", "attack"})
        figher[c] = clip(c);
    world.scenes().loadDocument(
        {{"objects",
          {{{"name", "Karakter"},
            {"transform", {{"position", {1, 2, 3}}, {"rotation", {0, 90, 0}}}},
            {"components", {figher}},
            {"children", {{{"name", "Kilic"}, {"active", false}, {"transform", {{"position", {0, 1, 0}}}}}}}},
           {{"name", "Bar"}, {"components", {{{"type", "CanBari"}}}}}}}},
        "Probe.json");
    // Input is set after this step and read without another one, so the probes see it exactly as
    // set.
    world.step(1.0 / 60);
    CanBari::experience = 4;
    world.service<Input>().pressVirtualButton("LT");
    world.service<Input>().setAxis("Horizontal", 0.5f);

    // The size is compared before the elements, and the tolerance absorbs rounding: a 90 degree
    // turn need not give exactly 1 and 0.
    auto near = [](const Json& v, std::vector<float> expected) {
        if (!v.is_array() || v.size() != expected.size()) return false;
        for (size_t i = 0; i < expected.size(); ++i)
            if (std::abs(v[i].get<float>() - expected[i]) > 1e-4f) return false;
        return true;
    };
    struct Case {
        const char* path;
        std::function<bool(const Json&)> expect;
    };
    // Karakter has no parent, so its world and local positions agree. Its 90 degree yaw turns
    // forward from +z to +x.
    const Case cases[] = {
        {"Karakter/Transform.position",
         [&](const Json& v) {
             return near(v, {1, 2, 3});
         }},
        {"Karakter/Transform.localPosition",
         [&](const Json& v) {
             return near(v, {1, 2, 3});
         }},
        {"Karakter/Transform.rotation",
         [&](const Json& v) {
             return near(v, {0, 90, 0});
         }},
        {"Karakter/Transform.forward",
         [&](const Json& v) {
             return near(v, {1, 0, 0});
         }},
        {"Karakter/Figher.enabled", [](const Json& v) { return v == false; }},
        {"Bar/CanBari.enabled", [](const Json& v) { return v == true; }},
        {"Karakter/Kilic.active", [](const Json& v) { return v == false; }},
        {"Karakter.active", [](const Json& v) { return v == true; }},
        {"CanBari::experience", [](const Json& v) { return v == 4.0; }},
        {"Figher::dying", [](const Json& v) { return v.is_boolean(); }},
        {"input:button:LT",
         [](const Json& v) {
             return v == Json{{"engine", false}, {"virtual", true}};
         }},
        {"input:axis:Horizontal",
         [](const Json& v) {
             return v == Json{{"engine", 0.5}, {"virtual", 0.5}};
         }},
    };
    for (const Case& c : cases) {
        Json value;
        std::string error;
        ASSERT_TRUE(FieldProbe::read(world, c.path, value, error)) << c.path << ": " << error;
        EXPECT_TRUE(c.expect(value)) << c.path << " read " << value.dump();
    }
    // The counter is static and outlives this World, so it is cleared for later tests in the same
    // process.
    CanBari::experience = 0;

    for (const char* bad : {"Karakter/Transform.scale", "CanBari::nothing", "Karakter.heal",
                            "input:button:", "Karakter/Figher.heel"})
        EXPECT_TRUE(FieldProbe::checkPath(bad).has_value()) << bad;
    // One letter off from `heal`, close enough for the message to suggest it.
    EXPECT_NE(FieldProbe::checkPath("Karakter/Figher.heel")->find("did you mean `heal`?"), std::string::npos);
}

} // namespace
} // namespace steppe
