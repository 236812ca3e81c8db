#pragma once

#include <nlohmann/json.hpp>

namespace steppe {

class World;
struct EngineCounts;

// A subsystem of the world (physics, navigation, animation, widgets, input, stores...) that runs at its
// fixed places in the frame. Services run in order of priority, then of creation.
class WorldService {
public:
    virtual ~WorldService() = default;
    virtual int priority() const { return 0; }

    virtual void applyInput() {}                  // step 2
    virtual void physicsStep(double /*delta*/) {} // step 4, only while delta > 0
    virtual void animate(double /*delta*/) {}     // step 7
    virtual void draw() {}                        // step 9, World::draw(), windowed only
    virtual void endOfFrame() {}                  // step 10, after removals and a scene change
    virtual void sceneUnloading() {}
    virtual void sceneLoaded(const nlohmann::ordered_json& /*settings*/) {}
    // Adds what this subsystem holds (bodies, agents) to the world's counts.
    virtual void addCounts(EngineCounts& /*counts*/) const {}
};

} // namespace steppe
