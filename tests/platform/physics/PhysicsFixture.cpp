/*
 * Builds small worlds in code for the physics tests and records the contacts their objects hear
 * of. Root objects are created inactive and queued, so colliders and bodies can be added before
 * start() switches them on together; frames() then steps the world.
 */
#include "PhysicsFixture.h"

namespace steppe::test {

STEPPE_COMPONENT(ContactLog)

void ContactLog::OnTriggerEnter(Collider& other) {
    lines.push_back(std::to_string(world().time().frameCount) + " trigger " + other.gameObject().name());
    if (copyTo) copyTo->push_back(lines.back());
}

void ContactLog::OnCollisionEnter(Collision& collision) {
    // A collision may come without an object, which is logged as "?".
    GameObject* other = collision.gameObject();
    lines.push_back(std::to_string(world().time().frameCount) + " collision " +
                    (other ? other->name() : "?"));
    if (copyTo) copyTo->push_back(lines.back());
    collisions.push_back(collision);
}

GameObject& PhysicsScene::object(const std::string& name, Vec3 position, GameObject* parent) {
    GameObject& o = world.createObject(name, parent);
    o.transform().setLocalPosition(position);
    // Only roots are queued; start() does not touch a child made with a parent.
    if (!parent) {
        o.setActive(false);
        pending_.push_back(&o);
    }
    return o;
}

GameObject& PhysicsScene::box(const std::string& name, Vec3 position, Vec3 size, bool trigger) {
    GameObject& o = object(name, position);
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
}

GameObject& PhysicsScene::sphere(const std::string& name, Vec3 position, float radius, bool trigger) {
    GameObject& o = object(name, position);
    auto& c = o.addComponent<SphereCollider>();
    c.radius = radius;
    c.isTrigger = trigger;
    return o;
}

void PhysicsScene::start() {
    for (GameObject* o : pending_)
        o->setActive(true);
    // Emptied so that a later start() leaves alone objects a test has since switched off.
    pending_.clear();
}

void PhysicsScene::frames(int count) {
    for (int i = 0; i < count; ++i)
        world.step(kFrame);
}

} // namespace steppe::test
