#include "platform/combatkit/HitBox.h"

#include "platform/combatkit/Health.h"

#include <algorithm>

namespace steppe {

STEPPE_COMPONENT(HitBox)

namespace {

bool overlaps(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

bool sameCharacter(const GameObject& a, const GameObject& b) {
    return &a == &b || a.transform().isChildOf(b) || b.transform().isChildOf(a);
}

} // namespace

HitBox::HitBox() {
    isTrigger = true;
}

void HitBox::describe(Describe<HitBox>& d) {
    d.inherits<BoxCollider>();
    d.field("damage", &HitBox::damage).atLeast(0);
    d.field("targetTag", &HitBox::targetTag);
    d.field("onStrike", &HitBox::onStrike);
    d.method("SwitchOn", &HitBox::switchOn);
    d.method("SwitchOff", &HitBox::switchOff);
}

void HitBox::switchOn() {
    // A box left on strikes nothing new: whatever stands in it overlapped long ago.
    if (enabled()) setEnabled(false);
    setEnabled(true);
}

void HitBox::OnEnable() {
    struck_.clear();
    BoxCollider::OnEnable();
}

void HitBox::OnTriggerEnter(Collider& other) {
    if (!isOn() || &other == this) return;
    // Trigger reactions reach every component of the object: a contact of another collider on the same
    // object is not this box's.
    if (!overlaps(worldBounds(), other.worldBounds())) return;
    GameObject& touched = other.gameObject();
    if (sameCharacter(gameObject(), touched)) return;
    Health* health = touched.getComponentInParent<Health>();
    GameObject& target = health ? health->gameObject() : touched;
    if (!targetTag.empty() && !target.compareTag(targetTag) && !touched.compareTag(targetTag)) return;
    std::erase_if(struck_, [](const ObjectRef& r) { return !r; });
    if (std::any_of(struck_.begin(), struck_.end(), [&](const ObjectRef& r) { return r.get() == &target; }))
        return;
    struck_.emplace_back(target);
    if (health) health->takeDamage(damage);
    onStrike.invoke(ObjectRef(target));
}

} // namespace steppe
