/*
 * Sets up a world on the game's content for combat tests, with short calls to load objects, step
 * frames and reach components by object name. While the world runs, a trace listener copies the
 * lines of the watched kinds into a list, which tests then filter by kind or clear between phases.
 */
#pragma once

#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace steppe::testing {

constexpr double kFrame = 1.0 / 60.0;

// A world on the game's own content folder, whose trace lines of the watched kinds are kept.
class CombatTest : public ::testing::Test {
protected:
    // The listener reads the watched kinds at each line, so a change to them affects later lines
    // only.
    CombatTest() {
        world.trace().addListener([this](const Trace::Line& line) {
            for (const std::string& kind : watched)
                if (line["kind"] == kind) traced.push_back(line);
        });
    }
    static WorldOptions options() {
        WorldOptions o;
        o.contentDir = STEPPE_SOURCE_DIR "/content";
        return o;
    }
    void load(Json objects) { world.scenes().loadDocument({{"objects", std::move(objects)}}, "test.json"); }
    void steps(int n = 1) {
        for (int i = 0; i < n; ++i)
            world.step(kFrame);
    }
    GameObject& object(const std::string& name) {
        GameObject* o = world.find(name);
        // Throwing lets callers use a reference without a check, and the test fails with the name
        // in its message.
        if (!o) throw std::runtime_error("no active object " + name);
        return *o;
    }
    template <class T>
    T& component(const std::string& name) {
        T* c = object(name).getComponent<T>();
        if (!c) throw std::runtime_error(name + " lacks the component");
        return *c;
    }
    // Trace lines without their frame and time, which the tests state on their own.
    std::vector<Json> lines(const std::string& kind) const {
        std::vector<Json> out;
        // Each line is copied, so the erasing leaves the kept trace whole. Only "t" and "kind" go;
        // a "frame" key stays in the result.
        for (Json line : traced)
            if (line["kind"] == kind) {
                line.erase("t");
                line.erase("kind");
                out.push_back(line);
            }
        return out;
    }

    World world{options()};
    std::vector<std::string> watched{"item", "log", "sound", "text"};
    std::vector<Json> traced;
};

} // namespace steppe::testing
