#pragma once

#include "platform/engine/Math.h"

#include <string_view>
#include <vector>

namespace steppe {

class GameObject;

enum class Space { Self, World };

// Position, rotation and scale relative to the parent; world values are derived on request.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }

    Vec3 position() const { return parent_ ? positionUnderParent() : localPosition_; }
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

    // Looking at one's own position leaves the rotation unchanged.
    void lookAt(Vec3 worldPoint, Vec3 worldUp = Vec3::up());
    void rotate(Vec3 axis, float degrees, Space relativeTo = Space::Self);
    void translate(Vec3 offset, Space relativeTo = Space::Self);

    GameObject* parent() const { return parent_; }
    // Keeps the world pose by default, as when an object is picked up.
    void setParent(GameObject* newParent, bool keepWorldPose = true);
    const std::vector<GameObject*>& children() const { return children_; }
    // A child by name, or a path of names separated by '/'.
    GameObject* find(std::string_view path) const;
    bool isChildOf(const GameObject& ancestor) const;

    // Bumped whenever this transform or one above it changes, so caches (physics) can tell.
    uint64_t changeCount() const;

private:
    friend class GameObject;
    friend class World;
    friend class SceneBuilder;
    void touch() { ++changes_; }
    Vec3 positionUnderParent() const;

    GameObject* owner_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    uint64_t changes_ = 0;
};

} // namespace steppe
