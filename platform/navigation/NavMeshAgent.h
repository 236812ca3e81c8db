#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Reflection.h"
#include "platform/physics/Movable.h"

namespace steppe {

class NavigationWorld;

// Moves its object over the navigation mesh towards a destination, keeping apart from other agents. The
// agent moves the transform in the frame's animation step; a transform moved by code takes the agent along.
class NavMeshAgent : public Movable {
public:
    float speed = 3.5f;
    float angularSpeed = 120.0f; // degrees per second
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.4f;
    float height = 1.8f;
    float baseOffset = 0.0f; // height of the transform above the mesh surface
    bool autoBraking = true;
    bool updateRotation = true;

    // False when the agent is inactive, off the mesh, or the point is nowhere near the mesh. The path is
    // searched in the next animation step; until then the path is pending.
    bool setDestination(Vec3 point);
    // As it was last given, not snapped to the mesh.
    Vec3 destination() const { return destination_; }
    bool isStopped() const { return stopped_; }
    void setStopped(bool stopped);
    bool pathPending() const;
    bool hasPath() const;
    // Along the path to its end; infinite while a first path is pending, 0 without a path. While a new
    // destination's path is pending, the old path and its figure stand.
    float remainingDistance() const;
    Vec3 velocity() const;
    // Moves to the nearest point on the mesh, dropping the path; false when no mesh is near.
    bool warp(Vec3 position);
    void resetPath();
    bool isOnNavMesh() const;

    void OnEnable() override;
    void OnDisable() override;

    static void describe(Describe<NavMeshAgent>& d);

private:
    friend class NavigationWorld;
    NavigationWorld* navigation() const;

    Vec3 destination_;
    bool stopped_ = false;
    int slot_ = -1; // in the navigation world, while enabled and active
};

} // namespace steppe
