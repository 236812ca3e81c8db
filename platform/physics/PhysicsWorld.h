#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/WorldService.h"
#include "platform/physics/RaycastHit.h"

#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace steppe {

class World;
class Collider;
class Rigidbody;

enum class QueryTriggers { Collide, Ignore };
// Whether a query sees the colliders moved by a rigid body, a character controller or a navigation agent: a
// camera pulled in towards the hero looks past the hero's own capsule.
enum class QueryMovers { Collide, Ignore };

// The collision world of a scene: keeps Bullet in step with the transforms, moves rigid bodies, raises
// trigger-enter and collision-enter, and answers ray, sweep and overlap queries.
class PhysicsWorld : public WorldService {
public:
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();
    // Contact pairs kept between steps: a pile of bodies past this pairs up only as they move apart.
    static constexpr size_t kMaxContactPairs = 10000;
    // Pair tests the moves of rigid bodies may make in one step. Past it the bodies left wait for the next
    // step (one always moves) and the one moving skips other falling bodies: a pile slows down, frames
    // stay bounded.
    static constexpr size_t kMaxPairTests = 2000;
    // Falling bodies a scene may hold: spread over a level they all move every step within kMaxPairTests.
    static constexpr int kMaxDynamicBodies = 500;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    Vec3 gravity() const;
    // Holds for the rest of the run: later scenes keep it over their own settings.
    void setGravity(Vec3 gravity);

    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = kUnlimited,
                                      QueryTriggers triggers = QueryTriggers::Collide,
                                      QueryMovers movers = QueryMovers::Collide);
    // Colliders whose shapes overlap the sphere, in the order they were enabled.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    // The first solid collider met by `collider`'s shape moved from `fromCenter` by `offset`; colliders
    // moved by the same body as `collider` are passed through.
    std::optional<RaycastHit> sweep(const Collider& collider, Vec3 fromCenter, Vec3 offset);
    // How far to move `collider`'s shape, placed at `atCenter`, to clear the solid colliders it sinks into.
    Vec3 separation(const Collider& collider, Vec3 atCenter);

    // Kept up to date by the components themselves.
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    // A collider's transform changed outside the physics step (a controller's move).
    void moved(Collider& collider);
    // A mover appeared, went or changed kind: which colliders are static is looked up again.
    void moversChanged();

    void physicsStep(double delta) override;
    // What the last step cost, for benchmarks and the tests of the caps.
    size_t lastStepPairTests() const;
    size_t contactPairs() const;
    void sceneLoaded(const nlohmann::ordered_json& settings) override;
    void addCounts(EngineCounts& counts) const override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace steppe
