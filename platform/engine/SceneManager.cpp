/*
 * Replaces the world's scene, at once or at the end of a frame. loadScene notes a name and
 * loadSceneAsync starts a worker thread that builds the objects; endOfFrame carries both out, the
 * plain load first. loadNow, activateNow and loadDocument swap straight away. They all end in
 * activate, which is reached only with a finished build, so a refused file leaves the old scene
 * running. The worker writes to its own Build alone; the world and the AsyncLoad handles are
 * changed outside it.
 */
#include "platform/engine/SceneManager.h"

#include "platform/engine/SceneBuilder.h"
#include "platform/engine/World.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace steppe {

float AsyncLoad::progress() const {
    // A refused build sets activatedFrame_ too, so failed_ is tested as well; such a load reads 0,
    // since built_ stays false.
    if (activatedFrame_ >= 0 && !failed_) return 1.0f;
    // Built and waiting at the gate reads as 0.9, as loading screens expect.
    return built_ ? 0.9f : 0.0f;
}

bool AsyncLoad::isDone() const {
    // frame_ points at the world's own counter, so the answer changes as frames pass: activated in
    // frame 41, done from 42. The world must still exist when this is asked.
    return activatedFrame_ >= 0 && frame_ && *frame_ > activatedFrame_;
}

namespace {
// The worker fills built or errors and then sets finished; the other side reads them only after
// that. The worker holds this object's address, so it is kept behind a unique_ptr and does not
// move when its owner changes.
struct Build {
    std::shared_ptr<AsyncLoad> operation;
    std::thread worker;
    std::atomic<bool> finished{false};
    std::unique_ptr<BuiltScene> built;
    std::vector<std::string> errors;

    // Destroying a joinable std::thread ends the program, and the worker still writes here, so
    // this waits for it, however long the build takes.
    ~Build() {
        if (worker.joinable()) worker.join();
    }
};
} // namespace

struct SceneManager::Impl {
    // One slot: a second loadScene before the end of the frame replaces the first.
    std::optional<std::string> pendingPlain;
    std::unique_ptr<Build> async;
    std::vector<std::unique_ptr<Build>> abandoned;
};

SceneManager::SceneManager(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}
SceneManager::~SceneManager() = default;

SceneBuilder SceneManager::builder() const {
    return SceneBuilder(world_.options().contentDir, world_.options().sceneDirs);
}

bool SceneManager::validSceneName(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::filesystem::path>
SceneManager::findScene(std::string_view name, const std::vector<std::filesystem::path>& sceneDirs,
                        const std::filesystem::path& contentDir) {
    if (!validSceneName(name)) return std::nullopt;
    std::string file = std::string(name) + ".json";
    std::error_code ec;
    for (auto& dir : sceneDirs)
        if (std::filesystem::is_regular_file(dir / file, ec)) return dir / file;
    auto path = contentDir / "scenes" / file;
    if (std::filesystem::is_regular_file(path, ec)) return path;
    return std::nullopt;
}

std::optional<std::filesystem::path> SceneManager::scenePath(std::string_view name) const {
    return findScene(name, world_.options().sceneDirs, world_.options().contentDir);
}

namespace {
bool refuse(World& world, std::string_view name, int& refused) {
    ++refused;
    std::string shown(name.substr(0, 80));
    if (!SceneManager::validSceneName(name))
        world.log().error("scene \"" + shown + "\" refused: a scene name is letters, digits and '_' only");
    else
        world.log().error("scene \"" + shown + "\" refused: no such scene");
    return false;
}
} // namespace

// True means only that the file was found. It is read in endOfFrame, where its contents can still
// be refused.
bool SceneManager::loadScene(std::string_view name) {
    if (!scenePath(name)) return refuse(world_, name, refusedLoads_);
    world_.trace().write("scene", {{"op", "load"}, {"name", name}, {"async", false}});
    impl_->pendingPlain = std::string(name);
    return true;
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(std::string_view name) {
    auto path = scenePath(name);
    if (!path) {
        refuse(world_, name, refusedLoads_);
        return nullptr;
    }
    world_.trace().write("scene", {{"op", "load"}, {"name", name}, {"async", true}});
    // The old worker cannot be stopped midway, so its Build is set aside to run out rather than
    // waited for here. Its handle keeps activatedFrame_ at -1 and never reads as done.
    if (impl_->async) {
        impl_->async->operation->cancelled_ = true;
        impl_->abandoned.push_back(std::move(impl_->async));
    }
    auto build = std::make_unique<Build>();
    build->operation = std::make_shared<AsyncLoad>();
    build->operation->name_ = std::string(name);
    build->operation->frame_ = &world_.time().frameCount;
    Build* raw = build.get();
    SceneBuilder builder = this->builder();
    // The builder, path and delay are copied into the thread, so it reads nothing from the world
    // while frames go on.
    build->worker = std::thread([raw, builder, file = *path, delay = world_.options().buildDelayMs] {
        if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        // An exception leaving a thread's function would end the program; the faults are kept for
        // endOfFrame to log.
        try {
            raw->built = std::make_unique<BuiltScene>(builder.buildScene(file));
        } catch (const SceneError& e) {
            raw->errors = e.faults();
        } catch (const std::exception& e) {
            raw->errors = {file.string() + ": " + e.what()};
        }
        // Set last, so whoever sees it true also sees built and errors complete.
        raw->finished = true;
    });
    impl_->async = std::move(build);
    return impl_->async->operation;
}

void SceneManager::activate(BuiltScene& built, bool async) {
    std::string name = built.name;
    world_.unloadScene();
    active_ = name;
    world_.adopt(built, true);
    world_.trace().write("scene", {{"op", "activate"}, {"name", name}, {"async", async}});
}

void SceneManager::loadNow(std::string_view nameOrFile) {
    BuiltScene built = buildNow(nameOrFile);
    activateNow(built);
}

BuiltScene SceneManager::buildNow(std::string_view nameOrFile) const {
    std::filesystem::path file;
    // A path that cannot even be looked at (too long, a loop of links, a folder shut to us) is refused too.
    std::error_code error;
    // A scene name is tried before a path, so a file of the same name in the working directory
    // does not hide the scene.
    if (auto path = scenePath(nameOrFile))
        file = *path;
    else if (std::filesystem::is_regular_file(std::filesystem::path(nameOrFile), error))
        file = std::filesystem::path(nameOrFile);
    else
        throw SceneError("scene " + quotedName(nameOrFile) +
                         " refused: " + (error ? error.message() : std::string("no such scene or file")));
    return builder().buildScene(file);
}

void SceneManager::activateNow(BuiltScene& built) {
    world_.trace().write("scene", {{"op", "load"}, {"name", built.name}, {"async", false}});
    activate(built, false);
}

void SceneManager::loadDocument(const nlohmann::ordered_json& document, const std::string& label) {
    BuiltScene built = builder().buildScene(document, label);
    world_.trace().write("scene", {{"op", "load"}, {"name", built.name}, {"async", false}});
    activate(built, false);
}

void SceneManager::endOfFrame() {
    // Joins only workers that have finished, so a frame does not wait for a cancelled build.
    for (auto& b : impl_->abandoned)
        if (b->worker.joinable() && b->finished) b->worker.join();
    std::erase_if(impl_->abandoned, [](auto& b) { return !b->worker.joinable(); });

    if (impl_->pendingPlain) {
        std::string name = *impl_->pendingPlain;
        // Cleared before activate, so a loadScene called while the new scene goes in is kept for
        // the next frame.
        impl_->pendingPlain.reset();
        try {
            BuiltScene built = builder().buildScene(*scenePath(name));
            activate(built, false);
        } catch (const SceneError& e) {
            ++refusedLoads_;
            for (auto& fault : e.faults())
                world_.log().error(fault);
        }
        return; // a plain load takes this frame; an asynchronous one waits for the next
    }
    Build* build = impl_->async.get();
    if (!build) return;
    AsyncLoad& op = *build->operation;
    if (!op.built_ && !op.failed_) {
        // Waiting here ties the load to a fixed frame instead of to the speed of the thread.
        if (world_.options().deterministicLoads && build->worker.joinable()) build->worker.join();
        if (!build->finished) return;
        if (build->worker.joinable()) build->worker.join();
        if (build->built) {
            op.built_ = true;
        } else {
            // Done from the next frame on, as an activation would be, with the old scene still running.
            op.failed_ = true;
            op.activatedFrame_ = world_.time().frameCount;
            ++refusedLoads_;
            for (auto& fault : build->errors)
                world_.log().error(fault);
            // Nothing may use op after this: unless a caller kept the handle, it is destroyed with
            // the Build.
            impl_->async.reset();
            return;
        }
    }
    // With built_ set but activation not allowed, the build stays in its slot and this is tested
    // again each time endOfFrame gets here.
    if (op.built_ && op.allow_ && op.activatedFrame_ < 0) {
        std::unique_ptr<BuiltScene> built = std::move(build->built);
        op.activatedFrame_ = world_.time().frameCount;
        auto keep = build->operation;
        // The slot is emptied before activate, so a loadSceneAsync called during it does not
        // cancel the load now going in.
        impl_->async.reset();
        activate(*built, true);
    }
}

} // namespace steppe
