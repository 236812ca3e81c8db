/*
 * Lists the level names by index and guards the two setters, one by clamping and the other by
 * ignoring.
 */
#include "platform/media/QualitySettings.h"

#include <algorithm>

namespace steppe {

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> levels{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    return levels;
}

void QualitySettings::setLevel(int level) {
    level_ = std::clamp(level, 0, kLevelCount - 1);
}

void QualitySettings::setResolutionScale(float factor) {
    // NaN fails this comparison too, so the old factor stays.
    if (factor > 0) resolutionScale_ = factor;
}

} // namespace steppe
