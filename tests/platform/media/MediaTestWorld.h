/*
 * Gives a test a World on its own temporary content folder, records the trace lines the world
 * emits and removes the folder at the end. A test writes files or loads a scene, steps frames at
 * 60 per second and then filters the recorded lines by kind.
 */
#pragma once

#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <vector>

namespace steppe::test {

// A world over a throw-away content folder that records its trace lines.
class MediaTestWorld {
public:
    // The world is built from root_, so root_ has to stay declared before world_. Trace lines from
    // inside the World constructor are not recorded, as the listener is added afterwards.
    MediaTestWorld() : root_(makeRoot()), world_(options(root_)) {
        world_.trace().addListener([this](const Trace::Line& line) { lines.push_back(line); });
    }
    ~MediaTestWorld() {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    // The listener holds this object's address and the destructor deletes the folder, so a copy
    // would record into the wrong object and remove the folder twice.
    MediaTestWorld(const MediaTestWorld&) = delete;
    MediaTestWorld& operator=(const MediaTestWorld&) = delete;

    World& world() { return world_; }
    const std::filesystem::path& contentDir() const { return root_; }

    void loadScene(const std::string& name, const nlohmann::ordered_json& scene) {
        auto file = root_ / (name + ".json");
        // The temporary stream closes at the end of the statement, so the scene is fully on disk
        // before it is loaded.
        std::ofstream(file) << scene.dump();
        world_.scenes().loadNow(file.string());
    }
    void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            world_.step(1.0 / 60);
    }
    std::vector<Trace::Line> ofKind(const std::string& kind) const {
        std::vector<Trace::Line> found;
        for (auto& line : lines)
            if (line["kind"] == kind) found.push_back(line);
        return found;
    }

    // Declared before world_ so that it is destroyed after it: the world's listener writes here.
    std::vector<Trace::Line> lines;

private:
    static std::filesystem::path makeRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "steppe-media-XXXXXX").string();
        return mkdtemp(pattern.data());
    }
    static WorldOptions options(const std::filesystem::path& root) {
        WorldOptions o;
        o.contentDir = root;
        return o;
    }
    std::filesystem::path root_;
    World world_;
};

} // namespace steppe::test
