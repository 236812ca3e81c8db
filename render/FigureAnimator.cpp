#include "render/FigureAnimator.h"

#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/combatkit/Health.h"
#include "platform/combatkit/HeroController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/riding/HorseController.h"
#include "platform/riding/Rider.h"
#include "render/Look.h"

#include <algorithm>
#include <cmath>

namespace steppe {

namespace {

constexpr float kStill = 0.15f;    // m/s below which a figure stands
constexpr float kFullGait = 0.6f;  // m/s above the standing speed at which the gait has full weight
constexpr float kTeleport = 3.0f;  // m in one drawn frame: a jump in place, not a walk
constexpr float kGripReach = 0.3f; // m in front of the figure from which a hand holds fully

Vec3 times(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

GameObject* held(const GameObject& body, const std::string& name) {
    if (GameObject* own = body.transform().find(name)) return own;
    if (GameObject* parent = body.transform().parent()) return parent->transform().find(name);
    return nullptr;
}

int nearestGait(const FigureDefinition& figure, float speed) {
    int best = -1;
    float bestGap = 0;
    for (size_t i = 0; i < figure.gaits.size(); ++i) {
        float gap = std::abs(std::log(std::max(speed, 0.05f) / figure.gaits[i].speed));
        if (best < 0 || gap < bestGap) {
            best = static_cast<int>(i);
            bestGap = gap;
        }
    }
    return best;
}

// A chosen clip on a loop: a gait walks in place at its own speed, anything else plays from the start of
// time, a clip that holds its last pose holding it.
void show(const FigureDefinition& figure, const std::string& name, double now, FigureMotion& motion) {
    for (size_t i = 0; i < figure.gaits.size(); ++i)
        if (figure.gaits[i].clip.name == name) {
            motion.gait = static_cast<int>(i);
            motion.gaitWeight = 1;
            double cycles = now * figure.gaits[i].speed / figure.gaits[i].stride;
            motion.phase = cycles - std::floor(cycles);
            return;
        }
    std::vector<const AnimationClip*> clips = {&figure.idle, &figure.flinch, &figure.fall};
    for (const auto& [source, action] : figure.actions)
        clips.push_back(&action.clip);
    for (const AnimationClip* clip : clips)
        if (clip->name == name && clip->length > 0) {
            double time = clip->wrapMode == WrapMode::ClampForever ? now : std::fmod(now, clip->length);
            motion.layers.push_back({clip, time, 1});
            return;
        }
}

} // namespace

FigureAnimator::Tracked& FigureAnimator::tracked(const GameObject& body, const FigureDefinition& figure,
                                                 Vec3 offset, Posed& out) {
    const Transform& t = body.transform();
    out.figure = &figure;
    out.rotation = t.rotation();
    out.scale = t.lossyScale();
    out.root = t.position() + out.rotation * times(offset, out.scale);
    const double now = body.world()->time().time;

    Tracked& tracked = figures_[&body];
    if (tracked.body.get() != &body) {
        tracked = Tracked{};
        tracked.body = ObjectRef(const_cast<GameObject*>(&body));
    }

    // Gait: the cycle moves on by the ground covered, so a planted foot keeps its place.
    const HeroController* hero = body.getComponentInParent<HeroController>();
    const Health* health = body.getComponentInParent<Health>();
    bool dead = (hero && hero->isDead()) || (health && health->isDead());
    Vec3 moved = out.root - tracked.lastRoot;
    moved.y = 0;
    float covered = moved.magnitude() / std::max(out.scale.x, 1e-3f);
    double dt = now - tracked.lastTime;
    if (!tracked.seen || covered > kTeleport) covered = 0;
    if (tracked.seen && dt > 0) {
        float measured = static_cast<float>(covered / dt);
        tracked.speed += (measured - tracked.speed) * static_cast<float>(std::min(1.0, dt * 10));
    }
    // A rider sits his horse: the horse's legs do the walking.
    const Rider* rider = body.getComponentInParent<Rider>();
    tracked.riding = rider && rider->isRiding();
    if (dead || tracked.riding) tracked.speed = 0;
    tracked.gait = nearestGait(figure, tracked.speed);
    if (tracked.gait >= 0) tracked.phase += covered / figure.gaits[static_cast<size_t>(tracked.gait)].stride;
    tracked.phase -= std::floor(tracked.phase);

    // A hit: the health went down since the figure was last drawn.
    float now_health = hero ? hero->health : health ? health->currentHealth : -1;
    if (tracked.seen && now_health >= 0 && now_health < tracked.health && !dead) tracked.flinchAt = now;
    tracked.health = now_health;
    bool falls = (hero && hero->isDead()) || (figure.fallsWhenDead && dead);
    if (falls && tracked.fellAt < 0) tracked.fellAt = now;
    tracked.lastRoot = out.root;
    tracked.lastTime = now;
    tracked.seen = true;
    return tracked;
}

void FigureAnimator::track(const GameObject& body, const FigureDefinition& figure, Vec3 offset) {
    Posed unused;
    tracked(body, figure, offset, unused);
}

FigureAnimator::Posed FigureAnimator::posed(const GameObject& body, const FigureDefinition& figure,
                                            Vec3 offset, const std::string& shown) {
    Posed out;
    Tracked& tracked = this->tracked(body, figure, offset, out);
    const double now = body.world()->time().time;
    const bool riding = tracked.riding;

    FigureMotion motion;
    motion.clock = now;
    motion.gait = tracked.gait;
    motion.phase = tracked.phase;
    motion.gaitWeight = std::clamp((tracked.speed - kStill) / kFullGait, 0.0f, 1.0f);
    if (const Animation* animation = body.getComponentInParent<Animation>())
        for (const auto& [name, action] : figure.actions) {
            const AnimationState* state = animation->state(name);
            if (state && state->isPlaying() && state->weight() > 0)
                motion.layers.push_back(
                    {&action.clip, state->normalizedTime() * action.clip.length, state->weight()});
        }
    // An animator's state (a wolf's "Attack") plays the figure clip of its name through the state.
    if (const Animator* animator = body.getComponentInParent<Animator>())
        if (auto it = figure.actions.find(animator->currentStateName()); it != figure.actions.end())
            motion.layers.push_back(
                {&it->second.clip, std::min(animator->normalizedTime(), 1.0f) * it->second.clip.length, 1});
    if (now - tracked.flinchAt <= figure.flinch.length)
        motion.layers.push_back({&figure.flinch, now - tracked.flinchAt, 1});
    if (tracked.fellAt >= 0) motion.layers.push_back({&figure.fall, now - tracked.fellAt, 1});
    if (riding) show(figure, "FigureRide", now, motion);
    if (!shown.empty()) show(figure, shown, now, motion);

    // Hands: each reaches for what the character holds there. The figure's own blade stays in the hand
    // through the swing; the held object (a hit box) is left where the rules move it and is not drawn.
    Quat inverse = out.rotation.inverse();
    for (const FigureGrip& grip : figure.grips) {
        GameObject* object = held(body, grip.object);
        if (!object || !object->activeInHierarchy()) {
            motion.grips.emplace_back();
            continue;
        }
        Vec3 at = inverse * (object->transform().transformPoint(grip.point) - out.root);
        at = {at.x / out.scale.x, at.y / out.scale.y, at.z / out.scale.z};
        // Held in front it is in the hand; slung behind (a sword on the back) the arm is free.
        std::optional<Vec3> along;
        if (grip.along) along = inverse * (object->transform().rotation() * *grip.along);
        motion.grips.push_back(GripTarget{at, std::clamp(at.z / kGripReach, 0.0f, 1.0f), along});
    }
    out.parts = FigurePose::pose(figure, motion);
    return out;
}

float FigureAnimator::speedOf(const GameObject& body) const {
    auto it = figures_.find(&body);
    return it == figures_.end() ? 0.0f : it->second.speed;
}

void FigureAnimator::heldInHand(const GameObject& body, const FigureDefinition& figure,
                                std::vector<const GameObject*>& out) const {
    for (const FigureGrip& grip : figure.grips)
        if (grip.replaces >= 0)
            if (const GameObject* object = held(body, grip.object); object && object->activeInHierarchy())
                out.push_back(object);
}

void FigureAnimator::solids(const GameObject& body, const FigureDefinition& figure, Vec3 offset,
                            std::vector<FigureSolid>& out, const std::string& shown) {
    Posed p = posed(body, figure, offset, shown);
    for (size_t i = 0; i < figure.parts.size(); ++i) {
        const PartPose& pose = p.parts[i];
        if (pose.hidden) continue;
        const FigurePart& part = figure.parts[i];
        Quat rotation = p.rotation * pose.rotation;
        Vec3 centre = p.root + p.rotation * times(pose.position + pose.rotation * part.centre, p.scale);
        out.push_back({part.shape, centre, rotation, times(part.size, p.scale), part.color});
    }
}

void FigureAnimator::solids(const Look& look, std::vector<FigureSolid>& out) {
    solids(look.gameObject(), book_.figure(look.kind, look.skin), look.offset, out, look.clip);
}

std::vector<PartPose> FigureAnimator::partsInWorld(const Look& look) {
    Posed p = posed(look.gameObject(), book_.figure(look.kind, look.skin), look.offset, look.clip);
    for (PartPose& pose : p.parts) {
        pose.position = p.root + p.rotation * times(pose.position, p.scale);
        pose.rotation = p.rotation * pose.rotation;
    }
    return p.parts;
}

} // namespace steppe
