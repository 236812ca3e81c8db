#pragma once

#include "combat/CanBari.h"
#include "equipment/Silah.h"
#include "platform/animation/Animation.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace steppe::characters {

constexpr double kFrame = 1.0 / 60;

inline AnimationClip clip(std::string name, double length, WrapMode mode) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.wrapMode = mode;
    return c;
}

// A world stepped at 1/60 s, built in code or from a scene document, keeping the trace lines tests read.
class Field {
public:
    explicit Field(uint32_t seed = 1) : world(options(seed)) {
        // The shared counters outlive scenes by design; each test starts from a fresh run's values.
        CanBari::experience = 0;
        Silah::Swimmming = false;
        world.trace().addListener([this](const Trace::Line& line) {
            const std::string kind = line["kind"];
            if (kind == "destroy")
                destroyed.push_back(
                    line["object"].get<std::string>() +
                    (line.contains("component") ? "." + line["component"].get<std::string>() : ""));
            if (kind == "log" && line["level"] == "error") errors.push_back(line["text"]);
            if (kind == "log" && line["level"] == "info") infos.push_back(line["text"]);
            if (kind == "anim" && line.contains("state"))
                states.push_back(line["object"].get<std::string>() + " " + line["state"].get<std::string>());
            if (kind == "sound") sounds.push_back(line["clip"]);
        });
    }
    static WorldOptions options(uint32_t seed) {
        WorldOptions o;
        o.contentDir = STEPPE_SOURCE_DIR "/content";
        o.seed = seed;
        return o;
    }

    // A coarse navigation mesh keeps the bake of a wide field quick.
    void load(Json objects, Json settings = {{"navigation", {{"cellSize", 0.5}}}}) {
        world.scenes().loadDocument({{"settings", std::move(settings)}, {"objects", std::move(objects)}},
                                    "Test.json");
        world.step(kFrame);
    }
    // Whole frames for about `seconds` of game time.
    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i)
            world.step(kFrame);
    }
    // Frames until the condition holds, for at most `seconds`; whether it came.
    template <class F>
    bool runUntil(F&& condition, double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) {
            if (condition()) return true;
            world.step(kFrame);
        }
        return condition();
    }
    GameObject& object(const std::string& name) {
        GameObject* found = world.find(name);
        if (!found) throw std::runtime_error("no active object " + name);
        return *found;
    }
    template <class T>
    T& component(const std::string& name) {
        T* c = object(name).getComponent<T>();
        if (!c) throw std::runtime_error(name + " lacks the component");
        return *c;
    }
    // A floor with its top at y = 0, for the navigation mesh and the controllers.
    GameObject& floor(Vec3 size = {60, 1, 100}) {
        GameObject& o = world.createObject("Floor");
        // Colliders take their shape when they are enabled.
        o.setActive(false);
        o.transform().setPosition({0, -0.5f, 0});
        o.addComponent<BoxCollider>().size = size;
        o.setActive(true);
        return o;
    }
    static std::string playing(const Animation* animation,
                               std::initializer_list<const AnimationClip*> clips) {
        std::string names;
        for (const AnimationClip* c : clips)
            if (animation && animation->isPlaying(c->name)) names += c->name;
        return names;
    }

    World world;
    std::vector<std::string> destroyed;
    std::vector<std::string> errors;
    std::vector<std::string> infos;
    std::vector<std::string> states;
    std::vector<std::string> sounds;
};

} // namespace steppe::characters
