/*
 * Sets the shared volume; NaN is ignored because clamp would let it through.
 */
#include "platform/media/AudioListener.h"

#include <algorithm>
#include <cmath>

namespace steppe {

void AudioListener::setVolume(float volume) {
    if (std::isnan(volume)) return;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

} // namespace steppe
