/*
 * Keeps the scene's PhysicsWorld informed about a body: enabling and disabling add and remove it,
 * while waking and destruction make the service look up again which colliders are static. No
 * motion is worked out here.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace steppe {

namespace {
// A falling body without mass cannot be pushed or weighed.
void checkMass(const Rigidbody& body, ValidationReport& report) {
    // Written as a negated comparison so that a NaN mass is refused too. The field's own limit
    // still admits 0, which a kinematic body may have.
    if (!body.isKinematic && !(body.mass > 0))
        report.refuse("field mass: a body that is not kinematic needs a mass above 0");
}
} // namespace

STEPPE_COMPONENT(Rigidbody)

void Rigidbody::describe(Describe<Rigidbody>& d) {
    d.field("mass", &Rigidbody::mass).atLeast(0);
    d.field("useGravity", &Rigidbody::useGravity);
    d.field("isKinematic", &Rigidbody::isKinematic);
    d.field("drag", &Rigidbody::drag).atLeast(0);
    d.field("velocity", &Rigidbody::velocity);
    d.check(&checkMass);
}

void Rigidbody::Awake() {
    world().service<PhysicsWorld>().moversChanged();
}

void Rigidbody::OnEnable() {
    world().service<PhysicsWorld>().add(*this);
}

void Rigidbody::OnDisable() {
    // The lookup can give null, and then there is no list to leave.
    if (auto* physics = world().findService<PhysicsWorld>()) physics->remove(*this);
}

void Rigidbody::OnDestroy() {
    if (auto* physics = world().findService<PhysicsWorld>()) physics->moversChanged();
}

} // namespace steppe
