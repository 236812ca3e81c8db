/*
 * Answers which objects a component's field refers to and whether a scene name can be loaded,
 * using SceneManager's own name rule and file lookup for the latter.
 */
#include "platform/engine/SceneView.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/SceneManager.h"

namespace steppe {

// Keyed by the component's address, so two components of one type keep separate targets; an
// unbound field gives an empty list.
std::vector<GameObject*> SceneView::referenced(const Component& component, std::string_view field) const {
    auto it = references_.find({&component, std::string(field)});
    return it == references_.end() ? std::vector<GameObject*>() : it->second;
}

bool SceneView::sceneExists(std::string_view name) const {
    return SceneManager::findScene(name, sceneDirs_, contentDir_).has_value();
}

void checkSceneName(const SceneView& scene, std::string_view field, const std::string& name,
                    ValidationReport& report) {
    if (name.empty()) return;
    if (!SceneManager::validSceneName(name))
        report.refuse(std::string(field),
                      "\"" + name.substr(0, 80) + "\" is not a scene name (letters, digits and '_' only)");
    else if (!scene.sceneExists(name))
        report.refuse(std::string(field), "no scene \"" + name + "\"");
}

} // namespace steppe
