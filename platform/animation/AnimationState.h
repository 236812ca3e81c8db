#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/animation/ClipBinding.h"

#include <string>

namespace steppe {

// How one clip of an Animation component plays: its time, speed and wrap mode, and whether it plays.
class AnimationState {
public:
    explicit AnimationState(AnimationClip clip) : wrapMode(clip.wrapMode), clip_(std::move(clip)) {}

    // Seconds into the clip; set it to jump, and the pose follows at the next animation step.
    double time = 0;
    float speed = 1;
    WrapMode wrapMode;

    const std::string& name() const { return clip_.name; }
    const AnimationClip& clip() const { return clip_; }
    double length() const { return clip_.length; }
    // Time over length: past 1 for a clip that clamps forever, 0 for a clip of no length.
    double normalizedTime() const { return clip_.length > 0 ? time / clip_.length : 0; }
    void setNormalizedTime(double t) { time = t * clip_.length; }
    // A clip fading out still plays until its fade ends.
    bool isPlaying() const { return playing_; }
    float weight() const { return weight_; }

private:
    friend class Animation;

    AnimationClip clip_;
    bool playing_ = false;
    float weight_ = 0;
    bool fading_ = false;
    float fadeFrom_ = 0;
    float fadeTo_ = 0;
    double fadeLength_ = 0;
    double fadeElapsed_ = 0;
    ClipBinding binding_;
};

} // namespace steppe
