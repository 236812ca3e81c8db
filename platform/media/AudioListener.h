#pragma once

#include "platform/engine/WorldService.h"

namespace steppe {

// The ear of the game: one volume over every audio source, set by the game's volume option.
class AudioListener : public WorldService {
public:
    explicit AudioListener(World&) {}

    float volume() const { return volume_; }
    // Clamped to 0..1.
    void setVolume(float volume);

private:
    float volume_ = 1;
};

} // namespace steppe
