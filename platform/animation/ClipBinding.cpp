/*
 * Ties each clip track to the object it moves, then poses those objects from the track's keys at a
 * given time. Tracks and targets are paired by index, so bind has to run with the same clip before
 * apply.
 */
#include "platform/animation/ClipBinding.h"

#include "platform/engine/GameObject.h"

namespace steppe {

void ClipBinding::bind(const AnimationClip& clip, GameObject& root) {
    targets_.clear();
    // A path that finds no object still takes a slot, which keeps targets_[i] in step with
    // tracks[i].
    for (const ClipTrack& track : clip.tracks)
        targets_.push_back(ObjectRef(track.path.empty() ? &root : root.transform().find(track.path)));
}

void ClipBinding::apply(const AnimationClip& clip, double time) const {
    for (size_t i = 0; i < clip.tracks.size() && i < targets_.size(); ++i) {
        GameObject* target = targets_[i].get();
        if (!target) continue;
        const ClipTrack& track = clip.tracks[i];
        Vec3 position = AnimationClip::sample(track.position, time);
        Quat rotation = AnimationClip::sample(track.rotation, time);
        // Null leaves that part alone: a track with only rotation keys keeps the object's
        // position.
        pose(*target, track.position.empty() ? nullptr : &position,
             track.rotation.empty() ? nullptr : &rotation);
    }
}

void ClipBinding::pose(GameObject& target, const Vec3* position, const Quat* rotation) {
    Transform& t = target.transform();
    if (position && !(t.localPosition() == *position)) t.setLocalPosition(*position);
    if (rotation && !(t.localRotation() == *rotation)) t.setLocalRotation(*rotation);
}

} // namespace steppe
