#pragma once

#include "combat/CanBari.h"
#include "combat/Figher.h"
#include "combat/ThirdPersonController.h"
#include "equipment/Silah.h"
#include "flow/Mission.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace steppe::test {

constexpr double kFrame = 1.0 / 60.0;

// A clip written inline, optionally moving one child of the character.
inline Json clip(const std::string& name, double length, const Json& tracks = Json::array()) {
    return {{"name", name}, {"length", length}, {"tracks", tracks}};
}

// Buttons "Saldir2".."Saldir4" look through a two-state animator, as in the levels.
inline Json attackButton(const std::string& name) {
    Json controller = Json::parse(R"({
      "parameters": [{"name": "Pressed", "type": "trigger"}, {"name": "Normal", "type": "trigger"}],
      "states": [{"name": "Normal", "length": 1}, {"name": "Pressed", "length": 1}],
      "transitions": [{"from": "*", "to": "Pressed", "conditions": [{"trigger": "Pressed"}]},
                      {"from": "*", "to": "Normal", "conditions": [{"trigger": "Normal"}]}]})");
    return {{"id", name},
            {"name", name},
            {"components",
             {{{"type", "RectTransform"}},
              {{"type", "Animator"}, {"controller", controller}},
              {{"type", "Button"}, {"animator", {{"ref", name}}}}}}};
}

// A world stepped at 1/60 s that keeps the trace lines the tests read.
class CombatWorld {
public:
    explicit CombatWorld(WorldOptions options = {}) : world(std::move(options)) {
        // The shared flags outlive scenes by design; each test starts from a fresh run's values.
        ThirdPersonController::attack = false;
        Figher::Mounted = false;
        Figher::dying = false;
        CanBari::experience = 0;
        Silah::Mount = false;
        Silah::Swimmming = false;
        Mission::Acik2 = false;
        world.trace().addListener([this](const Trace::Line& line) {
            const std::string kind = line["kind"];
            if (kind == "anim" && line.contains("clip"))
                clips.push_back(line["object"].get<std::string>() + " " + line["clip"].get<std::string>());
            if (kind == "log") logs.push_back(line["text"]);
            if (kind == "sound") sounds.push_back(line["clip"]);
            if (kind == "destroy") destroyed.push_back(line["object"]);
        });
    }

    void load(const Json& scene, const std::string& label = "Test.json") {
        world.scenes().loadDocument(scene, label);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            world.step(kFrame);
    }
    // Whole frames up to at least `seconds` of unscaled time from now.
    void seconds(double seconds) {
        double end = world.time().unscaledTime + seconds - 1e-9;
        while (world.time().unscaledTime < end)
            world.step(kFrame);
    }
    GameObject& object(const std::string& name) {
        GameObject* found = world.find(name);
        if (!found) throw std::runtime_error("no object " + name);
        return *found;
    }
    template <class T>
    T& component(const std::string& name) {
        T* c = object(name).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + name);
        return *c;
    }

    World world;
    std::vector<std::string> clips;
    std::vector<std::string> logs;
    std::vector<std::string> sounds;
    std::vector<std::string> destroyed;
};

} // namespace steppe::test
