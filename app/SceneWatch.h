#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace steppe {

class World;

// `--watch`: the window's start scene, loaded again each time its file is saved. A save the builder refuses
// leaves the running scene as it is; its first fault is what `notice` shows on screen until a good save.
class SceneWatch {
public:
    // The scene's name or file, as `--scene` gave it.
    SceneWatch(World& world, const std::string& scene);

    // Between frames, once a displayed frame: looks at the file at most every quarter second of wall
    // time and loads it again when it has changed. True when it tried, so the notice may have changed.
    bool poll();
    const std::string& notice() const { return notice_; }
    const std::filesystem::path& file() const { return file_; }

private:
    struct Stamp {
        std::filesystem::file_time_type written;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::optional<Stamp> stamp() const;

    World& world_;
    std::filesystem::path file_;
    std::optional<Stamp> seen_;
    std::chrono::steady_clock::time_point lastLook_;
    std::string notice_;
};

} // namespace steppe
