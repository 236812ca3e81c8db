/*
 * Logs the engine's counts on frames where a scene became active. A trace listener raises a shared
 * flag, and frameDone lowers it and writes the line; until open has succeeded, frameDone does
 * nothing.
 */
#include "app/MemoryLog.h"

#include "platform/device/Device.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

namespace steppe {

bool MemoryLog::open(World& world, const std::filesystem::path& file) {
    out_.open(file, std::ios::out | std::ios::trunc);
    if (!out_) return false;
    file_ = file;
    world_ = &world;
    // The listener holds its own share of the flag, so it stays valid if the log is destroyed
    // before the world.
    world.trace().addListener([activated = activated_](const Trace::Line& line) {
        if (line["kind"] == "scene" && line["op"] == "activate") *activated = true;
    });
    return true;
}

// Two activations in one frame give one line, since the flag does not count them.
void MemoryLog::frameDone() {
    if (!world_ || !*activated_ || failed_) return;
    *activated_ = false;
    const EngineCounts counts = world_->counts();
    nlohmann::ordered_json line{{"frame", world_->time().frameCount},
                                {"scene", world_->scenes().activeSceneName()},
                                {"objects", counts.objects},
                                {"components", counts.components},
                                {"liveHandles", counts.liveHandles},
                                {"physicsBodies", counts.physicsBodies},
                                {"navigationAgents", counts.navigationAgents},
                                {"delayedCalls", counts.delayedCalls},
                                {"routines", counts.routines}};
    if (auto resident = world_->service<Device>().residentBytes()) line["residentBytes"] = *resident;
    const std::string text = line.dump() + '\n';
    out_ << text << std::flush;
    if (out_) {
        whole_ += text.size();
        return;
    }
    failed_ = true;
    // Closed before the cut, so that no buffered bytes can land after it. whole_ grows only after
    // a good flush.
    out_.close();
    std::error_code ignored;
    std::filesystem::resize_file(file_, whole_, ignored);
}

} // namespace steppe
