/*
 * Changes an object's tag, active flag and components, and reports to its world what the world has
 * to react to. Without a world the change is simply stored. Messages go straight to the
 * behaviours, and the helpers at the end give handles their way to objects, worlds and slots.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/World.h"

#include <utility>

namespace steppe {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    // The world is told after the change and needs the old tag to find the list the object was in.
    std::string old = std::exchange(tag_, std::move(tag));
    if (world_) world_->retagged(*this, old);
}

void GameObject::setActive(bool active) {
    if (world_)
        world_->setActive(*this, active);
    else
        active_ = active;
}

void GameObject::hierarchyChanged(bool wasActive) {
    if (world_) world_->hierarchyChanged(*this, wasActive);
}

void GameObject::attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    components_.push_back(std::move(component));
    // Told last, when the component has its owner and its place in the list; `component` is moved
    // from by now.
    if (world_) world_->attached(*this, *components_.back());
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (type.isInstance(*c)) return c.get();
    return nullptr;
}

void GameObject::sendMessage(std::string_view method, const Value& argument) {
    // A snapshot: a receiver may add or destroy components of this object.
    std::vector<Ref<Component>> receivers;
    for (auto& c : components_)
        receivers.push_back(Ref<Component>(c.get()));
    bool received = false;
    for (const Ref<Component>& ref : receivers) {
        // A component destroyed by an earlier receiver resolves to null, and dynamic_cast of null
        // is null, so it is skipped.
        auto* behaviour = dynamic_cast<Behaviour*>(ref.get());
        if (!behaviour || !behaviour->enabled()) continue;
        const MethodInfo* info = behaviour->typeInfo().method(method);
        // A method whose parameter cannot take the argument counts as no receiver.
        if (!info || !convertible(argument, info->arg)) continue;
        info->call(*behaviour, argument);
        received = true;
    }
    if (!received && world_) world_->log().debug("no receiver for " + std::string(method) + " on " + name_);
}

namespace detail {
GameObject* resolveObject(const World* world, SlotId id) {
    return world->objectAt(id);
}
Component* resolveComponent(const World* world, SlotId id) {
    return world->componentAt(id);
}
World* worldOf(const GameObject& object) {
    return object.world_;
}
World* worldOf(const Component& component) {
    // A component not yet attached has no owner, hence no world.
    return component.owner_ ? component.owner_->world() : nullptr;
}
SlotId slotOf(const GameObject& object) {
    return object.slot_;
}
SlotId slotOf(const Component& component) {
    return component.slot_;
}
} // namespace detail

} // namespace steppe
