#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/media/AudioSource.h"

#include <string>
#include <vector>

namespace steppe {

// Plays a footstep sound every `interval` seconds of game time while its object moves faster than
// `minSpeed`, taking `clips` in turn. The game mutes it while the hero rides.
class Footsteps : public Behaviour {
public:
    Ref<AudioSource> audio;
    std::vector<std::string> clips;
    float interval = 0.4f;
    float minSpeed = 0.5f;
    bool muted = false;

    void setMuted(bool value) { muted = value; }
    int stepsPlayed() const { return steps_; }

    void Start() override;
    void Update() override;

    static void describe(Describe<Footsteps>& d);

private:
    Vec3 lastPosition_;
    double sinceStep_ = 0;
    int steps_ = 0;
};

} // namespace steppe
