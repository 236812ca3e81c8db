#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace steppe {

class World;
class GameObject;
class Component;

// A slot in the world's object or component table; generation 0 is never a live slot.
struct SlotId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const SlotId&) const = default;
};

namespace detail {
GameObject* resolveObject(const World* world, SlotId id);
Component* resolveComponent(const World* world, SlotId id);
World* worldOf(const GameObject& object);
World* worldOf(const Component& component);
SlotId slotOf(const GameObject& object);
SlotId slotOf(const Component& component);
} // namespace detail

// Weak handle to a scene object or component: tests false once its target is gone, and a stale handle
// never reaches a newer occupant of the same slot.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            world_ = detail::worldOf(*target);
            id_ = detail::slotOf(*target);
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        if (!world_) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return detail::resolveObject(world_, id_);
        } else {
            return static_cast<T*>(detail::resolveComponent(world_, id_));
        }
    }
    explicit operator bool() const { return get() != nullptr; }
    // Set at some time, whether or not its target is still there.
    bool assigned() const { return world_ != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    bool operator==(const Ref& o) const { return world_ == o.world_ && id_ == o.id_; }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }

private:
    World* world_ = nullptr;
    SlotId id_;
};

using ObjectRef = Ref<GameObject>;

} // namespace steppe
