#pragma once

#include "platform/engine/GameObject.h"

namespace steppe {

class Collider;
struct Collision;
class TypeInfo;

// Everything attached to an object. All components share the behaviour lifecycle; most ignore it.
class Component {
public:
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    World& world() const { return *owner_->world(); }
    bool hasWorld() const { return owner_ && owner_->world(); }
    const TypeInfo& typeInfo() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }
    // Destroyed alone, to be removed at the end of the frame.
    bool isDestroyQueued() const { return destroyQueued_; }

    template <class T>
    T* getComponent() const {
        return owner_->getComponent<T>();
    }

    // Lifecycle, called by the world in the order of the frame.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}

private:
    friend class World;
    friend class GameObject;
    friend class SceneBuilder;
    friend class BuildContext;
    friend SlotId detail::slotOf(const Component&);
    friend World* detail::worldOf(const Component&);

    GameObject* owner_ = nullptr;
    SlotId slot_;
    mutable const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool running_ = false; // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    uint64_t frameOrder_ = 0;
};

} // namespace steppe
