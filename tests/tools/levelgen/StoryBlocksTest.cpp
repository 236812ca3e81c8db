#include "tools/levelgen/LevelGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace steppe::levelgen {
namespace {

// The shipped table and parts, built once: the story levels are read as the game would load them.
const std::map<std::string, Json>& built() {
    static const std::map<std::string, Json> scenes = LevelGenerator(STEPPE_SOURCE_DIR "/content").build();
    return scenes;
}

const Json& level(int n) {
    return built().at("Level" + std::to_string(n));
}

const Json* find(const Json& objects, const std::string& name) {
    for (const Json& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (const Json* found = find(o["children"], name)) return found;
    }
    return nullptr;
}

const Json& object(int n, const std::string& name) {
    const Json* found = find(level(n)["objects"], name);
    if (!found) throw std::runtime_error("Level" + std::to_string(n) + " has no " + name);
    return *found;
}

const Json& component(const Json& object, const std::string& type) {
    for (const Json& c : object["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error(object.value("name", "") + " has no " + type);
}

double z(const Json& object) {
    return object["transform"]["position"][2].get<double>();
}

bool opens(const Json& actions, const std::string& target) {
    for (const Json& a : actions)
        if (a["target"] == target && a["method"] == "setActive" && a.value("arg", false)) return true;
    return false;
}

int callsOf(const Json& objects, const std::string& method) {
    int calls = 0;
    for (const Json& o : objects) {
        for (const Json& c : o.value("components", Json::array()))
            for (auto it = c.begin(); it != c.end(); ++it)
                if (it.value().is_array())
                    for (const Json& a : it.value())
                        calls += a.is_object() && a.value("method", "") == method;
        if (o.contains("children")) calls += callsOf(o["children"], method);
    }
    return calls;
}

std::vector<std::string> englishSteps(int n) {
    std::vector<std::string> steps;
    const Json& mission = component(object(n, "Managers"), "Mission");
    for (int k = 1; mission.contains("Gorev" + std::to_string(k) + "Eng"); ++k)
        steps.push_back(mission["Gorev" + std::to_string(k) + "Eng"].get<std::string>());
    return steps;
}

// Escort and trustee levels: the exit is shut in the file, and the gate or the trustee's item opens it from
// well short of it, and shows the mission's next step.
TEST(StoryBlocks, TheGateOrTheTrusteesItemOpensAShutExitWellBeyondIt) {
    struct Case {
        int level;
        const char* opener;
        const char* list;
        const char* firstStep;
    };
    for (Case c :
         {Case{7, "RehineKapisi", "OnEnter", "Find the hostage and lead them to the exit."},
          Case{13, "RehineKapisi", "OnEnter", "Find the hostages and lead them to the exit. Hostages: 2"},
          Case{19, "RehineKapisi", "OnEnter", "Kemrin has been captured. Find him."},
          Case{9, "Emanetci", "OnAction", "Find the trustee and take what he keeps (e)."}}) {
        SCOPED_TRACE("Level" + std::to_string(c.level));
        const Json& goal = object(c.level, "Goal");
        EXPECT_EQ(goal.value("active", true), false);
        const Json& opener = object(c.level, c.opener);
        const Json& story =
            component(opener, c.list == std::string("OnEnter") ? "ColEntOtherTag" : "Emanetci");
        EXPECT_TRUE(opens(story[c.list], "Goal"));
        EXPECT_GE(z(goal) - z(opener), 8.0);
        std::vector<std::string> steps = englishSteps(c.level);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.front(), c.firstStep);
        // Opening the exit shows the story's last step.
        EXPECT_EQ(callsOf(Json::array({opener}), "GelecekGorev"), 1);
    }
    EXPECT_EQ(component(object(7, "RehineKapisi"), "ColEntOtherTag")["Tag"], "Rehine");
    EXPECT_EQ(englishSteps(7)[2], "The gate is open. Go to the exit.");
    // Reaching the hostage shows the step before.
    EXPECT_EQ(englishSteps(7)[1], "Bring the hostage to the gate.");
    EXPECT_EQ(callsOf(Json::array({object(7, "RehineBulundu")}), "GelecekGorev"), 1);
    EXPECT_LT(z(object(7, "RehineBulundu")), z(object(7, "Rehine1")));
    EXPECT_EQ(englishSteps(9)[1], "You have it. Go to the exit.");
}

TEST(StoryBlocks, HostagesAreHarmlessAndLevel19sIsKemrin) {
    for (int n : {7, 13, 19, 24, 43}) {
        for (const Json& o : level(n)["objects"]) {
            if (o.value("tag", "") != "Rehine") continue;
            EXPECT_EQ(component(o, "Rehine")["attackStrenght"], 0) << "Level" << n << " " << o["name"];
        }
    }
    const Json& kemrin = object(19, "Rehine");
    EXPECT_EQ(kemrin["tag"], "Rehine");
    ASSERT_TRUE(find(kemrin["children"], "Kemrin"));
    EXPECT_EQ(component(*find(kemrin["children"], "Kemrin"), "Look")["kind"], "hero");
    EXPECT_FALSE(find(level(43)["objects"], "Rehine")) << "elsewhere hostages are numbered";
    EXPECT_TRUE(find(level(43)["objects"], "Rehine3"));
}

// Every horseback level: a wide plain banked at its edges, the horse's controller on "At", the rider's on the
// hero, mounted at the start, and a strike button within reach of the bot's thumb.
TEST(StoryBlocks, HorsebackLevelsMountTheHeroAtTheStartOnAPlain) {
    for (int n : {21, 29, 38, 46, 56}) {
        SCOPED_TRACE("Level" + std::to_string(n));
        EXPECT_GE(component(object(n, "Ground"), "BoxCollider")["size"][0].get<double>(), 120.0);
        // No one pushed to the plain's edge falls off it: a bank stands on each side of the ground.
        const Json& ground = object(n, "Ground");
        const double halfLength = component(ground, "BoxCollider")["size"][2].get<double>() / 2;
        const double centre = ground["transform"]["position"][2].get<double>();
        for (auto [name, x, z] : {std::tuple{"DuvarSol", -60.0, centre},
                                  {"DuvarSag", 60.0, centre},
                                  {"DuvarArka", 0.0, centre - halfLength},
                                  {"DuvarOn", 0.0, centre + halfLength}}) {
            const Json& bank = object(n, name);
            EXPECT_EQ(bank["tag"], "Duvar") << name;
            EXPECT_DOUBLE_EQ(bank["transform"]["position"][0].get<double>(), x) << name;
            EXPECT_DOUBLE_EQ(bank["transform"]["position"][2].get<double>(), z) << name;
        }
        EXPECT_NO_THROW(component(object(n, "At"), "HorseController"));
        const Json& hero = object(n, "Karakter");
        EXPECT_NO_THROW(component(hero, "Rider"));
        EXPECT_EQ(component(hero, "Figher")["Mounted2"], true);
        bool mounts = false;
        for (const Json& o : level(n)["objects"])
            for (const Json& c : o.value("components", Json::array()))
                if (c["type"] == "RunOnStart")
                    for (const Json& a : c["OnStart"])
                        mounts = mounts || (a["target"] == "At" && a["method"] == "MountPlayer");
        EXPECT_TRUE(mounts);
        EXPECT_EQ(component(object(n, "SaldirAt"), "Button")["onClick"][0]["method"], "HorseAttack");
        // Riding, the hero's own body is off and no exit would see him: kills win.
        EXPECT_NO_THROW(component(object(n, "Goal"), "LevelUp"));
    }
}

// The race: the hero's road 120 m to the exit, the thief's lane 130 m to the same line, run at 5 m/s.
TEST(StoryBlocks, TheThiefRunsALongerLaneToTheExitsLine) {
    const Json& hero = object(36, "Karakter");
    const Json& goal = object(36, "Goal");
    EXPECT_DOUBLE_EQ(z(goal) - z(hero), 120.0);
    const Json& clip = component(object(36, "Thief"), "Animation")["clip"];
    const Json& keys = clip["tracks"][0]["position"];
    const double lane = keys[1]["value"][2].get<double>() - keys[0]["value"][2].get<double>();
    EXPECT_DOUBLE_EQ(lane, 130.0);
    EXPECT_DOUBLE_EQ(lane / clip["length"].get<double>(), 5.0);
    EXPECT_DOUBLE_EQ(keys[1]["value"][2].get<double>(), z(goal));
    EXPECT_NO_THROW(component(object(36, "Son"), "Destroy"));
    EXPECT_EQ(englishSteps(36).front(), "Reach the exit before the thief.");
    EXPECT_EQ(goal.value("active", true), true) << "a race's exit is open from the start";
}

} // namespace
} // namespace steppe::levelgen
