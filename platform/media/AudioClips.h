#pragma once

#include "platform/engine/WorldService.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace steppe {

// The sound clips under content/sounds, and the music the build renders, known by name. Lengths come from
// the file when it can be read.
class AudioClips : public WorldService {
public:
    static constexpr double kDefaultLength = 1.0;

    explicit AudioClips(World& world);

    // Seconds of play; a clip without a readable file plays for the default length.
    double length(std::string_view name);
    // A clip name names a file in the sounds folder and never reaches outside it.
    static bool validName(std::string_view name);
    // The clip's file: content/sounds first, then the music the build rendered; empty when there is none.
    static std::filesystem::path file(const World& world, std::string_view name);

private:
    World& world_;
    std::map<std::string, double, std::less<>> lengths_;
};

} // namespace steppe
