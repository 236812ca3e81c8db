#include "tests/levels/LevelSession.h"
#include "tools/levelgen/LevelGenerator.h"

#include <cmath>

// The minimap and the follow camera in the levels as the generator builds them.
namespace steppe::levels {
namespace {

// The generator's documents keep their keys in file order.
using Document = steppe::Json;

const Document& built(const std::string& name) {
    static const auto scenes = levelgen::LevelGenerator(kSource + "/content").build();
    return scenes.at(name);
}

Document* findNamed(Document& objects, const std::string& name) {
    for (Document& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (Document* found = findNamed(o["children"], name)) return found;
    }
    return nullptr;
}

Document& componentOf(Document& object, const std::string& type) {
    for (Document& c : object["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error(object.value("name", "") + " has no " + type);
}

// "Mouse X" held at 1 for 60 frames turns the camera by 60 times the current state's sensitivity; the
// sensitivity option's default 4 gives the walking state 4 and the aiming state 4 / 6.
TEST(FollowCamera, MouseXTurnsItByTheCurrentStatesSensitivity) {
    struct Case {
        int state;
        double turn;
    };
    for (const Case& c : {Case{0, 240}, Case{2, 40}}) {
        SCOPED_TRACE("camera state " + std::to_string(c.state));
        Document level = built("Level1");
        componentOf(*findNamed(level["objects"], "Main Camera"), "CameraStateList")["current"] = c.state;
        Session run;
        run.sceneDocument(level, "Level1");
        Played p = run.play("Level1", "tests/levels/scripts/follow-camera-turn.json", "", 2.5);
        ASSERT_EQ(p.exitCode, 0) << p.output;
        std::vector<Json> rotations = p.values([](const Json& l) { return l["kind"] == "probe"; });
        ASSERT_EQ(rotations.size(), 2u) << p.output;
        double turned = std::fmod(rotations[1][1].get<double>() - rotations[0][1].get<double>() + 720, 360);
        EXPECT_NEAR(turned, c.turn, 0.01);
    }
}

// Redraws only move and fade the markers: ten seconds of an escort level with its radar write the trace
// they write without it, byte for byte.
TEST(Radar, AddsNoTraceLineToALevel) {
    Document withRadar = built("Level7");
    Document withoutRadar = withRadar;
    Document& components = findNamed(withoutRadar["objects"], "Radar")->at("components");
    for (auto it = components.begin(); it != components.end(); ++it)
        if ((*it)["type"] == "Radar") {
            components.erase(it);
            break;
        }
    Session shown, bare;
    shown.sceneDocument(withRadar, "Level7");
    bare.sceneDocument(withoutRadar, "Level7");
    Played a = shown.play("Level7", "", "", 10);
    Played b = bare.play("Level7", "", "", 10);
    ASSERT_EQ(a.exitCode, 0) << a.output;
    ASSERT_EQ(b.exitCode, 0) << b.output;
    EXPECT_GT(a.lines.size(), 10u);
    EXPECT_EQ(a.bytes, b.bytes);
}

} // namespace
} // namespace steppe::levels
