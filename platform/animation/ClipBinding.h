#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/engine/Ref.h"

#include <vector>

namespace steppe {

// The objects a clip's tracks move, found below the animated object when the clip starts.
class ClipBinding {
public:
    void bind(const AnimationClip& clip, GameObject& root);
    // The target of each track, in track order; unset where the path named no object.
    const std::vector<ObjectRef>& targets() const { return targets_; }
    // Poses the bound objects as the clip stands at `time`.
    void apply(const AnimationClip& clip, double time) const;

    // Sets only what changed, so physics re-syncs just the colliders that really moved.
    static void pose(GameObject& target, const Vec3* position, const Quat* rotation);

private:
    std::vector<ObjectRef> targets_;
};

} // namespace steppe
