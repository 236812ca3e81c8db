#pragma once

#include "platform/engine/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"

#include <gtest/gtest.h>

#include <string>

namespace steppe::testing {

constexpr double kFrame = 1.0 / 60.0;

// A world built in code: boxes first, since the mesh is baked when the first agent comes.
class NavigationTest : public ::testing::Test {
protected:
    GameObject& box(Vec3 position, Vec3 size, std::string name = "Box") {
        GameObject& o = world.createObject(std::move(name));
        o.transform().setPosition(position);
        o.addComponent<BoxCollider>().size = size;
        return o;
    }
    // A 20 x 20 floor with its top at y = 0.
    void floor() { box({0, -0.5f, 0}, {20, 1, 20}, "Floor"); }
    NavMeshAgent& agent(Vec3 position, std::string name = "Agent") {
        GameObject& o = world.createObject(std::move(name));
        o.transform().setPosition(position);
        return o.addComponent<NavMeshAgent>();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kFrame);
    }
    NavigationWorld& navigation() { return world.service<NavigationWorld>(); }

    World world;
};

inline float flatDistance(Vec3 a, Vec3 b) {
    return Vec3(a.x - b.x, 0, a.z - b.z).magnitude();
}

} // namespace steppe::testing
