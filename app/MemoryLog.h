#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

namespace steppe {

class World;

// Writes, after each frame in which a scene activated, one JSON line: {"frame", "scene", the engine's counts
// by name, "residentBytes"}. The counts repeat exactly at every visit to a scene when nothing piles up; the
// resident size comes from the device and differs from machine to machine, so it stays out of the trace.
class MemoryLog {
public:
    // False when the file cannot be written.
    bool open(World& world, const std::filesystem::path& file);
    // Called after every frame.
    void frameDone();
    // A line could not be written whole (a full disk): the log stops there, cut back to its last whole line.
    bool failed() const { return failed_; }

private:
    World* world_ = nullptr;
    std::ofstream out_;
    std::filesystem::path file_;
    std::uintmax_t whole_ = 0; // bytes of whole lines written
    std::shared_ptr<bool> activated_ = std::make_shared<bool>(false);
    bool failed_ = false;
};

} // namespace steppe
