#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

#include <string>

namespace steppe {

// Plays sound clips by name. Every play is a `sound` line of the trace; the windowed mixer reads the
// playing state and the effective volume.
class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1; // 0..1
    bool mute = false;
    bool loop = false;
    bool playOnAwake = true;

    void OnEnable() override;
    void OnDisable() override;

    // Starts `clip` from the beginning; nothing without a clip or while the source is not active and enabled.
    void Play();
    // Plays a clip once over whatever is playing; plays may overlap.
    void PlayOneShot(std::string oneShotClip);
    void Stop();
    bool isPlaying() const;
    // What reaches the speaker: 0 when muted, else the volume under the listener's volume.
    float effectiveVolume() const;

    static void describe(Describe<AudioSource>& d);

private:
    bool start(const std::string& name);

    bool playing_ = false;
    double clipEndsAt_ = 0;
    double oneShotsEndAt_ = 0;
};

} // namespace steppe
