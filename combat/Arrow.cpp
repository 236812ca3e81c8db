/*
 * Turns an arrow along its velocity while it flies, and on the first lasting contact strips its
 * collider and body and fixes it to what it struck.
 */
#include "combat/Arrow.h"

#include "platform/engine/World.h"
#include "platform/media/TrailRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"

namespace steppe {

void Arrow::describe(Describe<Arrow>& d) {
    d.looksForTag("Duvar");
    d.looksForTag("Rehine");
    d.field("body", &Arrow::body);
    d.field("hasCollided", &Arrow::hasCollided);
}

void Arrow::Start() {
    // Gravity belongs to the whole physics world, so each arrow that starts sets it for other
    // bodies too.
    world().service<PhysicsWorld>().setGravity({0, -4.5f, 0});
    body = getComponent<Rigidbody>();
}

void Arrow::Update() {
    if (body) transform().lookAt(transform().position() + body->velocity);
}

void Arrow::OnCollisionEnter(Collision& collision) {
    GameObject* other = collision.gameObject();
    if (!other) return;
    const std::string& name = other->name();
    if (other->compareTag("Duvar") || name == "Karakter" || name == "Bozkurt" || name == "Rehine")
        world().destroy(gameObject());
    // Contact with "Player" is ignored and leaves the arrow flying; hasCollided lets it stick only
    // once.
    if (name == "Player" || hasCollided) return;
    hasCollided = true;
    if (auto* box = getComponent<BoxCollider>()) box->setEnabled(false);
    if (body) world().destroy(*body);
    // The body goes at the end of the frame; the arrow must not keep turning along its last velocity.
    body.reset();
    // Sinks the tip 0.5 along the arrow's own axis before parenting, after which it moves with the
    // target.
    transform().translate(Vec3::forward() * 0.5f, Space::Self);
    transform().setParent(other);
    startRoutine(Decay());
}

Routine Arrow::Decay() {
    co_await wait(1);
    if (auto* trail = getComponent<TrailRenderer>()) trail->setEnabled(false);
}

STEPPE_COMPONENT(Arrow)

} // namespace steppe
