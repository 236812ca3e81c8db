#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/JsonFile.h"
#include "platform/engine/Reflection.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace steppe {

// A scene or template file that was refused. Each fault is one line naming the file, object, component and
// field; the message holds them all, one a line.
class SceneError : public std::runtime_error {
public:
    explicit SceneError(const std::string& fault) : SceneError(std::vector<std::string>{fault}) {}
    explicit SceneError(std::vector<std::string> faults);
    const std::vector<std::string>& faults() const { return faults_; }

private:
    std::vector<std::string> faults_;
};

// Objects built from a file but not yet in a world: safe to make off the main thread.
struct BuiltScene {
    std::string name;
    std::filesystem::path file;
    Json settings = Json::object();
    std::vector<std::unique_ptr<GameObject>> objects; // parents before children, templates included
    std::vector<std::function<void()>> fixups;        // weak handles, made once the objects are in the world
    std::vector<std::string> warnings;
};

// Reads scene and template files and builds their objects; refuses a file whole, naming every fault.
class SceneBuilder {
public:
    // Scene names in scene data are looked up in `sceneDirs` first, then in the content folder's scenes.
    explicit SceneBuilder(std::filesystem::path contentDir, std::vector<std::filesystem::path> sceneDirs = {})
        : contentDir_(std::move(contentDir)), sceneDirs_(std::move(sceneDirs)) {}

    BuiltScene buildScene(const std::filesystem::path& file) const;
    BuiltScene buildScene(const Json& document, const std::string& fileLabel) const;
    // A template's root object is its first object; its objects are all marked as templates.
    BuiltScene buildTemplate(std::string_view path) const;
    // A template path is names of letters, digits, '_' and '-' separated by '/'.
    static bool validTemplatePath(std::string_view path);

    // Makes a copy of an object in a world as built objects; the copy is a template only if asked.
    static BuiltScene copy(GameObject& original, bool asTemplate);

    std::filesystem::path templateFile(std::string_view path) const;
    const std::filesystem::path& contentDir() const { return contentDir_; }
    const std::vector<std::filesystem::path>& sceneDirs() const { return sceneDirs_; }
    // The layer names objects may use: the content folder's `layers.json` list, or "Default" alone without
    // one. Throws SceneError when the list is malformed.
    const std::set<std::string>& layers() const;

private:
    static GameObject* copyInto(BuiltScene& out, GameObject& source, GameObject* parent, bool asTemplate,
                                CloneMap& map);
    std::filesystem::path contentDir_;
    std::vector<std::filesystem::path> sceneDirs_;
    mutable std::optional<std::set<std::string>> layers_;
};

} // namespace steppe
