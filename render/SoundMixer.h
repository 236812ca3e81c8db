#pragma once

#include "platform/engine/WorldService.h"

#include <memory>

namespace steppe {

class World;

// Plays what the audio sources play through SDL audio: the clip files under content/sounds (NAME.wav),
// each voice at its source's effective volume (mute and the listener included), looping with its source,
// stopped with it. Without an audio device the game runs silent.
class SoundMixer : public WorldService {
public:
    explicit SoundMixer(World& world);
    ~SoundMixer() override;

    bool hasDevice() const;
    // How many voices are sounding now.
    int voices() const;

    void endOfFrame() override;
    void sceneUnloading() override;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace steppe
