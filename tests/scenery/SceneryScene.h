/*
 * Builds a world on the real content and the fixture scenes, then lets tests load a scene, advance
 * it by fixed frames and look up objects by name. Trace lines gather in one list from construction
 * on, across loads and steps, until a test clears it.
 */
#pragma once

#include "platform/engine/Reflection.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace steppe::testing {

constexpr double kFrame = 1.0 / 60;

// The scenery fixture in a world of the given seed and screen, keeping its trace lines.
class SceneryScene {
public:
    explicit SceneryScene(uint32_t seed = 1, int width = 1280, int height = 720) {
        WorldOptions options;
        options.contentDir = STEPPE_SOURCE_DIR "/content";
        options.sceneDirs = {STEPPE_SOURCE_DIR "/tests/fixtures/scenes"};
        options.seed = seed;
        world = std::make_unique<World>(options);
        world->service<Screen>().resize(width, height);
        // The listener holds this object's address, so the fixture must stay where it was built.
        world->trace().addListener([this](const Trace::Line& line) { lines.push_back(line); });
    }

    void load(const std::string& scene = "Scenery") {
        // One frame runs as part of loading, so tests that count frames start from one.
        world->scenes().loadNow(scene);
        step();
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world->step(kFrame);
    }
    // Returns the first match that is not a template; a wrong name throws instead of giving null.
    GameObject& object(const std::string& name) {
        for (GameObject* o : world->objects())
            if (o->name() == name && !o->isTemplate()) return *o;
        throw std::runtime_error("no object " + name);
    }
    template <class T>
    T& component(const std::string& name) {
        T* c = object(name).getComponent<T>();
        if (!c) throw std::runtime_error(name + " lacks the component");
        return *c;
    }
    std::vector<Trace::Line> ofKind(const std::string& kind) const {
        std::vector<Trace::Line> found;
        for (auto& line : lines)
            if (line["kind"] == kind) found.push_back(line);
        return found;
    }

    std::unique_ptr<World> world;
    std::vector<Trace::Line> lines;
};

} // namespace steppe::testing
