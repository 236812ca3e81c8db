/*
 * Gives engine tests a world with the fixture content, a fixed frame of 1/60 second, and helpers
 * to load a scene and step it. Recorder components write to a shared call list, which the index
 * helpers search so that tests can compare the order of calls.
 */
#pragma once

#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "tests/platform/engine/Recorder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace steppe::testing {

constexpr double kFrame = 1.0 / 60.0;

inline WorldOptions fixtureOptions() {
    WorldOptions options;
    options.contentDir = STEPPE_SOURCE_DIR "/tests/fixtures/content";
    return options;
}

class EngineTest : public ::testing::Test {
protected:
    // The list outlives a single test, so old entries would otherwise be found by the next one.
    void SetUp() override { calls().clear(); }
    void load(const Json& scene) { world.scenes().loadDocument(scene, "test.json"); }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kFrame);
    }
    static Json recorder(const std::string& label) { return {{"type", "Recorder"}, {"label", label}}; }
    // Gives -1 for a call that was not made, which also compares as earlier than any real call;
    // check for presence separately.
    static long indexOf(const std::string& call) {
        auto& c = calls();
        auto it = std::find(c.begin(), c.end(), call);
        return it == c.end() ? -1 : static_cast<long>(it - c.begin());
    }
    static long lastIndexOf(const std::string& call) {
        auto& c = calls();
        auto it = std::find(c.rbegin(), c.rend(), call);
        // Turns a reverse position into a forward one: with five calls and the last match at index
        // 3, the distance to rend is 4, and 4 - 1 = 3.
        return it == c.rend() ? -1 : static_cast<long>(c.rend() - it - 1);
    }

    World world{fixtureOptions()};
};

} // namespace steppe::testing
