/*
 * Holds an object's place in the hierarchy as a local pose plus a parent link, and works out world
 * values by walking up the parents on request. World setters convert into the parent's space and
 * end in the local setters, which raise a change counter. Reparenting edits both child lists, can
 * restore the world pose, and then tells the owner that its activity may have changed.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"

#include <algorithm>

namespace steppe {

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
}
void Transform::setLocalRotation(Quat q) {
    // Normalising here keeps small errors from building up over repeated turns, since rotate()
    // multiplies onto the stored value.
    localRotation_ = q.normalized();
    touch();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
}

Vec3 Transform::positionUnderParent() const {
    return parent_->transform().transformPoint(localPosition_);
}

Quat Transform::rotation() const {
    return parent_ ? parent_->transform().rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::lossyScale() const {
    return parent_ ? steppe::scale(parent_->transform().lossyScale(), localScale_) : localScale_;
}

void Transform::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->transform().inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat q) {
    setLocalRotation(parent_ ? parent_->transform().rotation().inverse() * q : q);
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return position() + rotation() * steppe::scale(local, lossyScale());
}

// Undoes transformPoint in reverse order: offset, rotation, then scale. With no rotation, position
// x 10 and scale x 2, world x 14 gives local x 2. An axis with zero scale gives 0 instead of a
// division by zero.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 v = rotation().inverse() * (world - position());
    auto safe = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}

void Transform::lookAt(Vec3 worldPoint, Vec3 worldUp) {
    Vec3 direction = worldPoint - position();
    // A point closer than about one millionth of a unit gives no usable direction.
    if (direction.sqrMagnitude() < 1e-12f) return;
    setRotation(Quat::lookRotation(direction, worldUp));
}

void Transform::rotate(Vec3 axis, float degrees, Space relativeTo) {
    Quat turn = Quat::angleAxis(degrees, axis);
    if (relativeTo == Space::Self)
        setLocalRotation(localRotation_ * turn);
    else
        setRotation(turn * rotation());
}

void Transform::translate(Vec3 offset, Space relativeTo) {
    setPosition(position() + (relativeTo == Space::Self ? rotation() * offset : offset));
}

void Transform::setParent(GameObject* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    // Refuse cycles: an object cannot go under its own child.
    for (GameObject* p = newParent; p; p = p->transform().parent_)
        if (p == owner_) return;
    // The world pose and activity are read before relinking, because both depend on the old
    // parent.
    Vec3 p = position();
    Quat r = rotation();
    bool wasActive = owner_->activeInHierarchy();
    if (parent_) {
        auto& siblings = parent_->transform().children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), owner_), siblings.end());
    }
    parent_ = newParent;
    if (parent_) parent_->transform().children_.push_back(owner_);
    if (keepWorldPose) {
        setPosition(p);
        setRotation(r);
    }
    touch();
    owner_->hierarchyChanged(wasActive);
}

GameObject* Transform::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* child : children_) {
        if (child->name() != first) continue;
        if (slash == std::string_view::npos) return child;
        // Siblings may share a name, so a failed search below one of them goes on to the next.
        if (GameObject* found = child->transform().find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

bool Transform::isChildOf(const GameObject& ancestor) const {
    for (GameObject* p = parent_; p; p = p->transform().parent_)
        if (p == &ancestor) return true;
    return false;
}

// Adding up the ancestors' counters lets a moved parent show in its descendants without visiting
// them.
uint64_t Transform::changeCount() const {
    uint64_t total = changes_;
    for (GameObject* p = parent_; p; p = p->transform().parent_)
        total += p->transform().changes_;
    return total;
}

} // namespace steppe
