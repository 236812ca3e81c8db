#include "platform/physics/PhysicsWorld.h"

#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <btBulletCollisionCommon.h>

namespace steppe {

struct PhysicsWorld::Impl {
    explicit Impl(World& w) : world(w) {}
    World& world;
    Vec3 gravity{0, -9.81f, 0};
    std::vector<Collider*> colliders;
};

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {
    sceneLoaded(world.sceneSettings());
}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}
void PhysicsWorld::setGravity(Vec3 gravity) {
    impl_->gravity = gravity;
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3, Vec3, float, QueryTriggers) {
    return std::nullopt;
}
std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3, float, QueryTriggers) {
    return {};
}
std::optional<RaycastHit> PhysicsWorld::sweep(const Collider&, Vec3, Vec3) {
    return std::nullopt;
}
Vec3 PhysicsWorld::separation(const Collider&, Vec3) {
    return {};
}
void PhysicsWorld::add(Collider&) {}
void PhysicsWorld::remove(Collider&) {}
void PhysicsWorld::add(Rigidbody&) {}
void PhysicsWorld::remove(Rigidbody&) {}
void PhysicsWorld::moved(Collider&) {}
void PhysicsWorld::moversChanged() {}
void PhysicsWorld::physicsStep(double) {}
void PhysicsWorld::sceneLoaded(const nlohmann::ordered_json&) {}

} // namespace steppe
