#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace steppe {

class World;
struct BuiltScene;
class SceneBuilder;

// An asynchronous scene load: built off the main thread, held at the activation gate, then activated at the
// end of a frame; done from the next frame on.
class AsyncLoad {
public:
    float progress() const;
    // From the frame after it activated, or after its build was refused (the old scene then runs on).
    bool isDone() const;
    bool failed() const { return failed_; }
    bool allowActivation() const { return allow_; }
    void setAllowActivation(bool allow) { allow_ = allow; }
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneManager;
    std::string name_;
    bool allow_ = true;
    bool built_ = false;
    bool failed_ = false;
    bool cancelled_ = false;
    int activatedFrame_ = -1; // or the frame its build was refused in
    const int* frame_ = nullptr;
};

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    // Replaces the scene at the end of the frame. A name that is not letters, digits and '_' or names no
    // scene file is refused with one error line; false then.
    bool loadScene(std::string_view name);
    // Null when refused. A newer asynchronous load cancels one that has not activated.
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    const std::string& activeSceneName() const { return active_; }

    // For the front ends: a scene name or a file path, loaded now. Throws SceneError when refused.
    void loadNow(std::string_view nameOrFile);
    // The same in two halves, so a front end can refuse a bad start scene before anything else opens:
    // the build touches nothing of the world; the activation puts it in.
    BuiltScene buildNow(std::string_view nameOrFile) const;
    void activateNow(BuiltScene& built);
    // A scene given as a document rather than a file (tests and tools). Throws SceneError when refused.
    void loadDocument(const nlohmann::ordered_json& document, const std::string& label);
    std::optional<std::filesystem::path> scenePath(std::string_view name) const;
    // The file a scene name loads: the scene folders first, then the content folder's scenes.
    static std::optional<std::filesystem::path> findScene(std::string_view name,
                                                          const std::vector<std::filesystem::path>& sceneDirs,
                                                          const std::filesystem::path& contentDir);
    static bool validSceneName(std::string_view name);
    // How many scene changes asked for after the start were refused (a bad name, a file the builder
    // refused): a headless run ends at the first.
    int refusedLoads() const { return refusedLoads_; }

    // Called by the world at the end of every frame.
    void endOfFrame();

private:
    struct Impl;
    SceneBuilder builder() const;
    void activate(BuiltScene& built, bool async);

    World& world_;
    std::string active_;
    int refusedLoads_ = 0;
    std::unique_ptr<Impl> impl_;
};

} // namespace steppe
