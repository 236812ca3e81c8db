#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace steppe {

class TypeInfo;

// A scene object: name, tag, layer, active flag, transform and components.
class GameObject {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    // Tells the world, whose find by tag reads a list per tag.
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    const std::string& layer() const { return layer_; }
    void setLayer(std::string layer) { layer_ = std::move(layer); }

    bool activeSelf() const { return active_; }
    // Active in the scene: this object and all its parents are active, and it is not a template.
    bool activeInHierarchy() const {
        // Inline: the tag finds ask it of every candidate.
        for (const GameObject* o = this; o; o = o->transform_.parent())
            if (!o->active_ || o->template_) return false;
        return true;
    }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World* world() const { return world_; }
    ObjectRef ref() { return ObjectRef(this); }
    // Templates are held as resources: never in the scene, only copied.
    bool isTemplate() const { return template_; }
    bool isDestroyQueued() const { return destroyQueued_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& component = *owned;
        attach(std::move(owned));
        return component;
    }
    void attach(std::unique_ptr<Component> component);

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> found;
        for (auto& c : components_)
            if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
        return found;
    }
    // Searches this object, then its children depth first; inactive ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* own = getComponent<T>()) return own;
        for (GameObject* child : transform_.children())
            if (auto* found = child->getComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        collectInChildren<T>(found, includeInactive);
        return found;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->transform_.parent())
            if (auto* found = o->getComponent<T>()) return found;
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;
    // Calls the reflected method of that name at once on every enabled behaviour of this object, in
    // component order; where none has it, a debug line and nothing else.
    void sendMessage(std::string_view method, const Value& argument = {});
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    friend class SceneBuilder;
    friend class BuildContext;
    void hierarchyChanged(bool wasActive);
    friend SlotId detail::slotOf(const GameObject&);
    friend World* detail::worldOf(const GameObject&);

    template <class T>
    void collectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
        for (GameObject* child : transform_.children())
            child->collectInChildren<T>(found, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    std::string layer_ = "Default";
    bool active_ = true;
    bool template_ = false;
    bool destroyQueued_ = false;
    bool keepAcrossScenes_ = false;
    bool sceneLoaded_ = false; // own active changes are traced only after the scene has loaded
    uint64_t creationOrder_ = 0;
    uint32_t attachCount_ = 0;
    World* world_ = nullptr;
    SlotId slot_;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace steppe
