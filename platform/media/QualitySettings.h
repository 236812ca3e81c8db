#pragma once

#include "platform/engine/WorldService.h"

#include <string>
#include <vector>

namespace steppe {

// The engine-wide graphics quality: six levels, 0 lowest, and the fixed-DPI resolution scale factor.
// Both last for the whole run, across scene changes.
class QualitySettings : public WorldService {
public:
    static constexpr int kLevelCount = 6;
    static constexpr int kStartLevel = 2;

    explicit QualitySettings(World&) {}

    int level() const { return level_; }
    // Clamped to 0..5.
    void setLevel(int level);
    static const std::vector<std::string>& names();
    float resolutionScale() const { return resolutionScale_; }
    // A factor above 0; anything else is ignored.
    void setResolutionScale(float factor);

private:
    int level_ = kStartLevel;
    float resolutionScale_ = 1;
};

} // namespace steppe
