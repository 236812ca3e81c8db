#pragma once

#include "platform/engine/GameObject.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace steppe {

class ValidationReport;

// What the scene-wide checks see of a file once its references are bound: every object (templates
// included), what each reference field names, the content folder and the folders scenes are found in.
class SceneView {
public:
    SceneView(const std::vector<std::unique_ptr<GameObject>>& objects, std::filesystem::path contentDir,
              std::vector<std::filesystem::path> sceneDirs)
        : objects_(objects), contentDir_(std::move(contentDir)), sceneDirs_(std::move(sceneDirs)) {}

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    const std::filesystem::path& contentDir() const { return contentDir_; }
    const std::vector<std::filesystem::path>& sceneDirs() const { return sceneDirs_; }

    // The objects a reference field of a component names, in file order (several for a list).
    std::vector<GameObject*> referenced(const Component& component, std::string_view field) const;
    // The component a reference field names (the first of type C on its first target), or null.
    template <class C>
    const C* referenced(const Component& component, std::string_view field) const {
        auto targets = referenced(component, field);
        return targets.empty() ? nullptr : targets.front()->getComponent<C>();
    }
    // The first C on an object active in the scene, as a find by type at the scene's start sees it.
    template <class C>
    const C* findObjectOfType() const {
        for (auto& object : objects_)
            if (object->activeInHierarchy())
                if (const C* found = object->getComponent<C>()) return found;
        return nullptr;
    }
    // A scene of that name could be loaded: a valid scene name with a file in a scene folder.
    bool sceneExists(std::string_view name) const;

    void addReference(const Component& component, std::string field, GameObject* target) {
        references_[{&component, std::move(field)}].push_back(target);
    }

private:
    const std::vector<std::unique_ptr<GameObject>>& objects_;
    std::filesystem::path contentDir_;
    std::vector<std::filesystem::path> sceneDirs_;
    std::map<std::pair<const Component*, std::string>, std::vector<GameObject*>> references_;
};

// For a field naming a scene to load: refuses a name that is no scene name or names no scene. An empty
// name is left to the field's own level (required or expected).
void checkSceneName(const SceneView& scene, std::string_view field, const std::string& name,
                    ValidationReport& report);

} // namespace steppe
