#include "platform/physics/CharacterController.h"

#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeBounds.h"

#include <algorithm>
#include <cmath>

namespace steppe {

STEPPE_COMPONENT(CharacterController)

void CharacterController::describe(Describe<CharacterController>& d) {
    d.field("center", static_cast<Vec3 CharacterController::*>(&CharacterController::center));
    d.field("radius", &CharacterController::radius).atLeast(0);
    d.field("height", &CharacterController::height).atLeast(0);
    d.field("slopeLimit", &CharacterController::slopeLimit).range(0, 180);
    d.field("stepOffset", &CharacterController::stepOffset).atLeast(0);
    d.field("skinWidth", &CharacterController::skinWidth).atLeast(0);
}

ColliderShape CharacterController::worldShape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    Vec3 s = transform().lossyScale();
    // Always upright, whatever way the object faces.
    shape.center = transform().position() + scale(center, s);
    shape.axis = 1;
    shape.radius = radius * std::max(std::fabs(s.x), std::fabs(s.z));
    shape.height = std::max(height * std::fabs(s.y), 2 * shape.radius);
    return shape;
}

Bounds CharacterController::worldBounds() const {
    return shapeBounds(worldShape());
}

void CharacterController::Awake() {
    world().service<PhysicsWorld>().moversChanged();
}

void CharacterController::OnDestroy() {
    if (auto* physics = world().findService<PhysicsWorld>()) physics->moversChanged();
}

CollisionFlags CharacterController::move(Vec3) {
    return flags_;
}

bool CharacterController::simpleMove(Vec3) {
    return isGrounded();
}

} // namespace steppe
