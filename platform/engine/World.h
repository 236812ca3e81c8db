#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineCounts.h"
#include "platform/engine/Log.h"
#include "platform/engine/Profiler.h"
#include "platform/engine/Random.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/engine/WorldService.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace steppe {

class SceneManager;
class Behaviour;
class MethodInfo;
struct BuiltScene;

struct WorldOptions {
    std::filesystem::path contentDir = "content";
    // Where the stores and the analytics file live; empty keeps them in memory only.
    std::filesystem::path dataDir;
    // Searched before contentDir/scenes for scene names (test fixtures).
    std::vector<std::filesystem::path> sceneDirs;
    uint32_t seed = 1;
    // Headless runs finish an asynchronous build at the end of the frame that started it, so the frame of
    // every later event is the same on every machine.
    bool deterministicLoads = true;
    // Test hook: an asynchronous build takes this much longer in wall time.
    int buildDelayMs = 0;
};

// Owns the objects of the running scene and everything that survives scene changes, and runs the frame.
class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // One frame of `dt` unscaled seconds, in the order of the engine contract.
    void step(double dt);
    // Phase 9, outside step(): the window draws once per display frame, however many steps it took, so
    // nothing drawn can reach a behaviour or the trace.
    void draw();
    const Time& time() const { return time_; }
    void setTimeScale(double scale);
    // What the engine and its subsystems hold now.
    EngineCounts counts() const;
    // Measures every frame from now on; null stops. The profiler must outlive the world's use of it.
    void setProfiler(Profiler* profiler);
    Profiler* profiler() const { return profiler_; }

    GameObject& createObject(std::string name = "GameObject", GameObject* parent = nullptr);
    // Copies an object or a template with its children, components and fields; references inside the copy
    // point into the copy. Without a parent the copy goes to the scene root.
    GameObject& instantiate(GameObject& original, GameObject* parent = nullptr);
    GameObject& instantiate(GameObject& original, Vec3 position, Quat rotation);
    void destroy(GameObject& object, double delay = 0);
    void destroy(Component& component, double delay = 0);
    void keepAcrossScenes(GameObject& object);

    // Finds see only objects active in the scene, in creation order.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // The same objects as findAllWithTag, in the same order, without building a list.
    template <class F>
    void forEachWithTag(std::string_view tag, F&& visit) const {
        if (tag == kUntagged) {
            const std::vector<GameObject*>& all = objects();
            for (size_t i = 0; i < all.size(); ++i)
                if (GameObject* o = all[i]; o->world() && o->tag() == tag && o->activeInHierarchy())
                    visit(*o);
            return;
        }
        if (const std::vector<GameObject*>* held = taggedObjects(tag))
            for (GameObject* o : *held)
                if (o->activeInHierarchy()) visit(*o);
    }
    template <class T>
    T* findObjectOfType() const {
        for (GameObject* o : objects())
            if (o->activeInHierarchy())
                if (T* c = o->getComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> found;
        for (GameObject* o : objects())
            if (o->activeInHierarchy())
                for (T* c : o->getComponents<T>())
                    found.push_back(c);
        return found;
    }
    // Every object the world holds, in creation order (templates and inactive ones included).
    const std::vector<GameObject*>& objects() const;

    // A template by path under content/templates, loaded once and kept for the whole run; null if refused.
    GameObject* loadTemplate(std::string_view path);

    SceneManager& scenes() { return *scenes_; }
    const SceneManager& scenes() const { return *scenes_; }
    Trace& trace() { return trace_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    const WorldOptions& options() const { return options_; }
    const nlohmann::ordered_json& sceneSettings() const;
    // The file the running scene was built from (a document's label for one given in code).
    const std::filesystem::path& sceneFile() const;

    template <class S>
    S& service() {
        if (auto* existing = findService<S>()) return *existing;
        auto created = std::make_unique<S>(*this);
        S& ref = *created;
        addService(typeid(S), std::move(created));
        return ref;
    }
    template <class S>
    S* findService() const {
        return static_cast<S*>(findService(typeid(S)));
    }

    // Delayed calls by method name (used through Behaviour).
    void invoke(Behaviour& target, std::string_view method, double delay, double rate);
    void cancelInvoke(Behaviour& target, std::string_view method);
    bool isInvoking(const Behaviour& target, std::string_view method) const;
    void startRoutine(Behaviour& owner, Routine routine);
    void stopRoutines(Behaviour& owner);

    // Internals for weak handles and the scene manager.
    GameObject* objectAt(SlotId id) const;
    Component* componentAt(SlotId id) const;
    void setActive(GameObject& object, bool active);
    void hierarchyChanged(GameObject& object, bool wasActive);
    void setEnabled(Component& component, bool enabled);
    void attached(GameObject& object, Component& component);
    void retagged(GameObject& object, const std::string& oldTag);

    struct Impl;

private:
    friend class SceneManager;

    // The tag most objects keep (a figure's parts, blood, a dead soldier) and no rule searches for: it has
    // no list of its own to keep in order, and a find for it walks the engine's list.
    static constexpr std::string_view kUntagged = "Untagged";

    WorldService* findService(std::type_index type) const;
    void addService(std::type_index type, std::unique_ptr<WorldService> service);
    // Puts built objects into the world and wakes those active in the scene.
    void adopt(BuiltScene& built, bool asScene, GameObject* parent = nullptr);
    void unloadScene();
    void markLoaded(GameObject& root, bool loaded);
    void registerObject(std::unique_ptr<GameObject> object);
    void registerComponent(Component& component);
    void indexTag(GameObject& object);
    void unindexTag(GameObject& object, std::string_view tag);
    void releaseComponent(Component& component);
    void wake(GameObject& root);
    void wakeComponent(Component& component);
    void sleep(GameObject& root);
    void sleepComponent(Component& component);
    void leaveUpdates(Component& component);
    void joinUpdates();
    void removeObject(GameObject& root);
    void removeComponent(Component& component);
    void processDestroys();
    void sweepRemoved();
    void runStarts();
    void runInvocations();
    void runDelayedDestroys();
    void runRoutines();
    template <class F>
    void forEachRunning(Profiler::Call pass, F&& call);
    // Every held object with the tag in creation order, the inactive ones too; null when there is none.
    const std::vector<GameObject*>* taggedObjects(std::string_view tag) const;
    void runFramePass(Profiler::Call pass);

    WorldOptions options_;
    Time time_;
    Trace trace_;
    Log log_{trace_};
    Random random_;
    std::unique_ptr<Impl> impl_;
    Profiler* profiler_ = nullptr;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<std::unique_ptr<GameObject>> removedThisFrame_;
    std::vector<std::unique_ptr<Component>> removedComponents_;
};

} // namespace steppe
