#include "platform/physics/Collider.h"

#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace steppe {

STEPPE_COMPONENT(Collider)

void Collider::describe(Describe<Collider>& d) {
    d.field("isTrigger", &Collider::isTrigger);
    d.field("center", &Collider::center);
}

void Collider::OnEnable() {
    world().service<PhysicsWorld>().add(*this);
}

void Collider::OnDisable() {
    // The world may be closing: never create the service just to leave it.
    if (auto* physics = world().findService<PhysicsWorld>()) physics->remove(*this);
}

} // namespace steppe
