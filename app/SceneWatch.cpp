/*
 * Polls one scene file's write time and size, and rebuilds the scene when either differs from the
 * last stamp seen. The constructor settles the path and takes the first stamp, so poll reacts only
 * to later changes. A successful load clears the notice and a refused one fills it.
 */
#include "app/SceneWatch.h"

#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

#include <iostream>

namespace steppe {

namespace {
constexpr auto kLookEvery = std::chrono::milliseconds(250);
} // namespace

SceneWatch::SceneWatch(World& world, const std::string& scene) : world_(world) {
    if (auto path = world.scenes().scenePath(scene))
        file_ = *path;
    else
        file_ = scene;
    // A file missing now leaves this empty, so its first appearance counts as a change.
    seen_ = stamp();
    lastLook_ = std::chrono::steady_clock::now();
}

std::optional<SceneWatch::Stamp> SceneWatch::stamp() const {
    std::error_code error;
    Stamp now{std::filesystem::last_write_time(file_, error), 0};
    if (error) return std::nullopt;
    now.size = std::filesystem::file_size(file_, error);
    if (error) return std::nullopt;
    return now;
}

bool SceneWatch::poll() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastLook_ < kLookEvery) return false;
    lastLook_ = now;
    std::optional<Stamp> current = stamp();
    // A file being replaced can be missing for a moment; the next look sees the new one.
    if (!current || current == seen_) return false;
    // Stored before the build, so a refused file is not built again until it changes once more.
    seen_ = current;
    try {
        // Building comes before activating: a SceneError thrown here leaves the active scene
        // untouched.
        BuiltScene built = world_.scenes().buildNow(file_.string());
        world_.scenes().activateNow(built);
        notice_.clear();
        std::cout << "watch: " << file_.string() << " loaded again\n" << std::flush;
    } catch (const SceneError& e) {
        // The running scene plays on; the first fault is shown over it.
        notice_ = e.faults().empty() ? std::string(e.what()) : e.faults().front();
        if (e.faults().size() > 1) notice_ += " (and " + std::to_string(e.faults().size() - 1) + " more)";
        std::cerr << "watch: " << file_.string() << " refused, the last good scene plays on\n";
        for (const std::string& fault : e.faults())
            std::cerr << fault << '\n';
    }
    return true;
}

} // namespace steppe
