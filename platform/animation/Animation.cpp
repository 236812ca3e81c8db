/*
 * Plays keyframe clips on an object's hierarchy and blends those that overlap. Each clip has an
 * AnimationState holding its time, weight and fade; play, crossFade and stop only change these
 * states. While the component is enabled, AnimationWorld calls advance, which moves every playing
 * state on, gathers weighted poses per object and applies them at the end. States are built from
 * the clip fields on first use, so anything reading the list has to go through state() first.
 */
#include "platform/animation/Animation.h"

#include "platform/animation/AnimationWorld.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace steppe {

STEPPE_COMPONENT(Animation)

namespace {
// Clip times are sums of frame steps; an end counts as reached within this margin.
constexpr double kTimeEpsilon = 1e-9;

// One object's pose under construction: position is a weighted sum, divided out at the end, while
// rotation is already a blend of what has been added so far.
struct Blend {
    GameObject* target = nullptr;
    float positionWeight = 0;
    Vec3 position;
    float rotationWeight = 0;
    Quat rotation;
};

// The reference holds only until the next call, which may grow the vector and move its elements.
Blend& blendFor(std::vector<Blend>& blends, GameObject* target) {
    for (Blend& b : blends)
        if (b.target == target) return b;
    Blend& added = blends.emplace_back();
    added.target = target;
    return added;
}
} // namespace

struct Animation::Impl {
    std::vector<std::unique_ptr<AnimationState>> states;
    bool built = false;
    std::set<std::string> reportedMissing;

    // Clears the weight and time too, so a halted clip adds nothing and next starts from its
    // beginning.
    static void halt(AnimationState& s) {
        s.playing_ = false;
        s.weight_ = 0;
        s.fading_ = false;
        s.time = 0;
    }
    // Leaves the weight to the caller: play sets it to 1, crossFade to 0.
    static void start(Animation& owner, AnimationState& s) {
        s.time = 0;
        s.playing_ = true;
        s.binding_.bind(s.clip_, owner.gameObject());
        if (owner.hasWorld())
            owner.world().trace().write("anim", {{"object", owner.gameObject().name()}, {"clip", s.name()}});
    }
    // A new target starts from the present weight, so a fade reversed at 0.4 goes on from 0.4
    // without a jump.
    static void fade(AnimationState& s, float to, double length) {
        // Fading again towards the same weight keeps the fade under way: callers cross-fade every frame.
        if (s.fading_ ? s.fadeTo_ == to : s.weight_ == to) return;
        s.fading_ = true;
        s.fadeFrom_ = s.weight_;
        s.fadeTo_ = to;
        s.fadeLength_ = length;
        s.fadeElapsed_ = 0;
    }
    // Logs each missing name once per component. The world is tested first, so a name asked for
    // without one is not marked as reported. It returns false so that play can pass the result
    // straight on.
    bool reportMissing(Animation& owner, const std::string& name) {
        if (owner.hasWorld() && reportedMissing.insert(name).second)
            owner.world().log().error("Animation on \"" + owner.gameObject().name() + "\" has no clip \"" +
                                      name + "\"");
        return false;
    }
};

Animation::Animation() : impl_(std::make_unique<Impl>()) {}
Animation::~Animation() = default;

void Animation::describe(Describe<Animation>& d) {
    d.field("clip", &Animation::clip);
    d.field("clips", &Animation::clips);
    d.field("playAutomatically", &Animation::playAutomatically);
    d.method("Play", &Animation::play);
    d.method("Stop", static_cast<void (Animation::*)()>(&Animation::stop));
    d.method("CrossFade", &Animation::crossFadeByName);
}

namespace {
// The default clip is added only if no listed clip shares its name; otherwise the listed one is
// used.
void buildStates(const Animation& animation, std::vector<std::unique_ptr<AnimationState>>& states) {
    for (const AnimationClip& c : animation.clips)
        states.push_back(std::make_unique<AnimationState>(c));
    bool listed = false;
    for (const AnimationClip& c : animation.clips)
        listed = listed || c.name == animation.clip.name;
    if (!animation.clip.empty() && !listed)
        states.push_back(std::make_unique<AnimationState>(animation.clip));
}
} // namespace

// Builds the states on the first call, even from const methods, since impl_ points to data that is
// not const. Later edits to clip or clips are not picked up; addClip is the way to add one.
const AnimationState* Animation::state(std::string_view name) const {
    if (!impl_->built) {
        buildStates(*this, impl_->states);
        impl_->built = true;
    }
    for (auto& s : impl_->states)
        if (s->name() == name) return s.get();
    return nullptr;
}

AnimationState* Animation::state(std::string_view name) {
    return const_cast<AnimationState*>(std::as_const(*this).state(name));
}

void Animation::addClip(const AnimationClip& added) {
    if (added.empty()) return;
    // This lookup also builds the list, so the clip is not added ahead of the scene's own clips.
    if (AnimationState* existing = state(added.name)) {
        existing->clip_ = added;
        // Targets are matched to tracks by index, so new tracks need a new binding; time and
        // weight carry on.
        if (existing->playing_) existing->binding_.bind(existing->clip_, gameObject());
        return;
    }
    impl_->states.push_back(std::make_unique<AnimationState>(added));
}

// A clip already playing is not restarted: it keeps its time, ends any fade and goes to full
// weight, while the others stop at once.
bool Animation::play(const std::string& name) {
    AnimationState* target = state(name);
    if (!target) return impl_->reportMissing(*this, name);
    for (auto& s : impl_->states)
        if (s.get() != target) Impl::halt(*s);
    if (!target->playing_) Impl::start(*this, *target);
    target->weight_ = 1;
    target->fading_ = false;
    return true;
}

// Going from A to B over 0.2 s, after 0.1 s both have weight 0.5; at 0.2 s B has 1 and A is
// halted. A length of 0 or less switches at once.
void Animation::crossFade(const std::string& name, double fadeLength) {
    if (fadeLength <= 0) {
        play(name);
        return;
    }
    AnimationState* target = state(name);
    if (!target) {
        impl_->reportMissing(*this, name);
        return;
    }
    if (!target->playing_) {
        Impl::start(*this, *target);
        target->weight_ = 0;
    }
    Impl::fade(*target, 1, fadeLength);
    for (auto& s : impl_->states)
        if (s.get() != target && s->playing_) Impl::fade(*s, 0, fadeLength);
}

void Animation::stop() {
    for (auto& s : impl_->states)
        Impl::halt(*s);
}

void Animation::stop(const std::string& name) {
    if (AnimationState* s = state(name)) Impl::halt(*s);
}

bool Animation::isPlaying() const {
    // The result is ignored; the call is made for the building.
    state(""); // builds the states once
    for (auto& s : impl_->states)
        if (s->playing_) return true;
    return false;
}

bool Animation::isPlaying(const std::string& name) const {
    const AnimationState* s = state(name);
    return s && s->isPlaying();
}

void Animation::Awake() {
    state("");
}

// Disabling leaves the states as they are, so a default clip still playing resumes from its old
// time when enabled again.
void Animation::OnEnable() {
    world().service<AnimationWorld>().add(
        *this, [](Component& c, double delta) { static_cast<Animation&>(c).advance(delta); });
    if (playAutomatically && !clip.empty()) play(clip.name);
}

void Animation::OnDisable() {
    if (auto* service = world().findService<AnimationWorld>()) service->remove(*this);
}

// Works in two passes, because several clips may move the same object and its pose is known only
// once all have been added.
void Animation::advance(double delta) {
    std::vector<Blend> blends;
    for (auto& owned : impl_->states) {
        AnimationState& s = *owned;
        if (!s.playing_) continue;
        bool ends = false;
        if (s.fading_) {
            s.fadeElapsed_ += delta;
            if (s.fadeElapsed_ >= s.fadeLength_ - kTimeEpsilon) {
                s.weight_ = s.fadeTo_;
                s.fading_ = false;
                // A clip faded to nothing is halted even if its time has not run out.
                if (s.fadeTo_ == 0) ends = true;
            } else {
                s.weight_ = s.fadeFrom_ +
                            (s.fadeTo_ - s.fadeFrom_) * static_cast<float>(s.fadeElapsed_ / s.fadeLength_);
            }
        }
        s.time += delta * s.speed;
        double length = s.length();
        double at = s.time;
        switch (s.wrapMode) {
        case WrapMode::Once:
            // The last step is sampled exactly at the clip's end, however far time overshot, so
            // the object rests in the final pose.
            if (s.speed >= 0 && s.time >= length - kTimeEpsilon) {
                at = length;
                ends = true;
            } else if (s.speed < 0 && s.time <= kTimeEpsilon) {
                at = 0;
                ends = true;
            }
            break;
        case WrapMode::Loop:
            // A clip of no length would make fmod return NaN.
            if (length <= 0) {
                s.time = 0;
            } else {
                s.time = std::fmod(s.time, length);
                // fmod keeps the sign, so running backwards past the start of a 1 s clip, -0.1
                // becomes 0.9.
                if (s.time < 0) s.time += length;
                // A time that rounding left just short of the end counts as the start of the next
                // round.
                if (length - s.time < kTimeEpsilon) s.time = 0;
            }
            at = s.time;
            break;
        case WrapMode::ClampForever:
            // Only the sampling point is clamped; the state goes on playing and holds the end pose
            // until stopped or faded out.
            at = std::clamp(s.time, 0.0, length);
            break;
        }
        // Also keeps the rotation blend below from dividing 0 by 0.
        if (s.weight_ > 0) {
            const auto& targets = s.binding_.targets();
            for (size_t i = 0; i < targets.size() && i < s.clip_.tracks.size(); ++i) {
                GameObject* target = targets[i].get();
                if (!target) continue;
                const ClipTrack& track = s.clip_.tracks[i];
                Blend& b = blendFor(blends, target);
                float w = s.weight_;
                if (!track.position.empty()) {
                    b.position += AnimationClip::sample(track.position, at) * w;
                    b.positionWeight += w;
                }
                if (!track.rotation.empty()) {
                    Quat q = AnimationClip::sample(track.rotation, at);
                    // Each new rotation gets its share of the weight so far: after 0.5, another
                    // 0.5 blends halfway, and a further 1 blends by 1 / 2.
                    b.rotation =
                        b.rotationWeight == 0 ? q : Quat::slerp(b.rotation, q, w / (b.rotationWeight + w));
                    b.rotationWeight += w;
                }
            }
        }
        // Comes after sampling, since halt clears the weight and time used above.
        if (ends) Impl::halt(s);
    }
    for (const Blend& b : blends) {
        // Dividing by the total evens out weights that do not add up to 1: x = 2 at 0.5 and x = 6
        // at 0.25 give 2.5 / 0.75, about 3.33.
        Vec3 position = b.positionWeight > 0 ? b.position / b.positionWeight : Vec3{};
        ClipBinding::pose(*b.target, b.positionWeight > 0 ? &position : nullptr,
                          b.rotationWeight > 0 ? &b.rotation : nullptr);
    }
}

} // namespace steppe
