/*
 * Turns a figure and its motion into one pose per part, in the figure's own space and part order.
 * Clips are blended over the rest pose, layer upon layer, with the ankles' positions kept apart as
 * targets. A first pass then places the joints, the legs and gripping arms bend to their targets
 * from there, and a second pass carries along whatever hangs from them. Both passes need parents
 * listed before their children.
 */
#include "render/FigurePose.h"

#include <algorithm>
#include <cmath>

namespace steppe {

namespace {

struct Local {
    Vec3 offset;
    Quat rotation;
};

// With a length of 2, a looping clip turns time 5 into 1 and -0.5 into 1.5. Other clips stop at
// their ends, which is how a fall holds its last pose.
double clipTime(const AnimationClip& clip, double time) {
    if (clip.wrapMode == WrapMode::Loop && clip.length > 0) {
        time = std::fmod(time, clip.length);
        if (time < 0) time += clip.length;
    }
    return std::clamp(time, 0.0, clip.length);
}

PartPose compose(const PartPose& parent, const Local& local) {
    return {parent.position + parent.rotation * local.offset, parent.rotation * local.rotation};
}

// The middle joint of a two-bone limb from its root toward `target`, bent the way `bend` points.
Vec3 middleJoint(Vec3 root, Vec3 target, float upper, float lower, Vec3 bend) {
    Vec3 toTarget = target - root;
    // Kept just short of the full length so the limb never locks quite straight, and above zero
    // because it is divided by below.
    float reach = std::clamp(toTarget.magnitude(), 1e-4f, (upper + lower) * 0.9999f);
    Vec3 direction = toTarget.magnitude() > 1e-5f ? toTarget.normalized() : Vec3{0, -1, 0};
    Vec3 side = bend - direction * dot(bend, direction);
    if (side.magnitude() < 1e-4f) side = Vec3{0, 0, 1} - direction * direction.z;
    side = side.normalized();
    // Law of cosines: how far along the line to the target the middle joint lies. With both bones
    // 0.5 and a reach of 0.8, along is 0.4 and across is 0.3. The clamp handles a target too close
    // for the two bones to form a triangle.
    float along = (upper * upper + reach * reach - lower * lower) / (2 * reach);
    along = std::clamp(along, -upper, upper);
    float across = std::sqrt(std::max(upper * upper - along * along, 0.0f));
    return root + direction * along + side * across;
}

// A bone hangs down its part's -y; this turns it to point from `from` to `to`, keeping the twist of `base`.
Quat pointing(Quat base, Vec3 from, Vec3 to) {
    Vec3 want = to - from;
    if (want.magnitude() < 1e-5f) return base;
    return Quat::fromToRotation(base * Vec3{0, -1, 0}, want.normalized()) * base;
}

} // namespace

std::vector<PartPose> FigurePose::pose(const FigureDefinition& figure, const FigureMotion& motion) {
    const size_t count = figure.parts.size();
    std::vector<Local> local(count);
    for (size_t i = 0; i < count; ++i)
        local[i] = {figure.parts[i].joint, Quat::identity()};
    std::vector<PartPose> rest(count);
    for (size_t i = 0; i < count; ++i) {
        int parent = figure.parts[i].parent;
        rest[i] = parent < 0 ? PartPose{local[i].offset, local[i].rotation}
                             : compose(rest[static_cast<size_t>(parent)], local[i]);
    }
    // Ankles start where the standing figure has them.
    std::vector<Vec3> ankles;
    for (const FigureLimb& leg : figure.legs)
        ankles.push_back(rest[static_cast<size_t>(leg.end)].position);
    auto legOf = [&](int part) {
        for (size_t l = 0; l < figure.legs.size(); ++l)
            if (figure.legs[l].end == part) return static_cast<int>(l);
        return -1;
    };

    // Each call blends from what earlier calls left, so order matters: weight 1 replaces a keyed
    // part's pose, 0.5 goes halfway. Parts without a track keep theirs.
    auto apply = [&](const AnimationClip& clip, double time, float weight) {
        if (clip.empty() || weight <= 0) return;
        double t = clipTime(clip, time);
        for (const ClipTrack& track : clip.tracks) {
            int part = figure.part(track.path);
            if (part < 0) continue;
            Local& l = local[static_cast<size_t>(part)];
            int leg = legOf(part);
            if (!track.position.empty()) {
                Vec3 keyed = AnimationClip::sample(track.position, t);
                // An ankle's keys are places in the figure's space; another part's are shifts from
                // its rest joint, so a joint at height 0.4 keyed 0.1 up stands at 0.5.
                if (leg >= 0)
                    ankles[static_cast<size_t>(leg)] = lerp(ankles[static_cast<size_t>(leg)], keyed, weight);
                else
                    l.offset = lerp(l.offset, figure.parts[static_cast<size_t>(part)].joint + keyed, weight);
            }
            if (!track.rotation.empty())
                l.rotation = Quat::slerp(l.rotation, AnimationClip::sample(track.rotation, t), weight);
        }
    };
    // Idle goes under everything at full weight, so a gait at partial weight fades in from
    // standing.
    apply(figure.idle, motion.clock, 1);
    if (motion.gait >= 0 && motion.gait < static_cast<int>(figure.gaits.size())) {
        const AnimationClip& cycle = figure.gaits[static_cast<size_t>(motion.gait)].clip;
        apply(cycle, motion.phase * cycle.length, motion.gaitWeight);
    }
    for (const ClipLayer& layer : motion.layers)
        if (layer.clip) apply(*layer.clip, layer.time, layer.weight);

    // First pass: where every joint stands before the limbs reach.
    std::vector<PartPose> world(count);
    for (size_t i = 0; i < count; ++i) {
        int parent = figure.parts[i].parent;
        world[i] = parent < 0 ? PartPose{local[i].offset, local[i].rotation}
                              : compose(world[static_cast<size_t>(parent)], local[i]);
    }
    std::vector<std::optional<PartPose>> reached(count);
    auto reach = [&](const FigureLimb& limb, Vec3 target) {
        const size_t upper = static_cast<size_t>(limb.upper), lower = static_cast<size_t>(limb.lower);
        Vec3 root = world[upper].position;
        int parent = figure.parts[upper].parent;
        // The bend follows the part the limb hangs from, not the upper bone's own keys, so a
        // swinging thigh does not turn the knee's direction.
        Quat base = parent < 0 ? Quat::identity() : world[static_cast<size_t>(parent)].rotation;
        Vec3 bend = base * limb.bend;
        Vec3 middle = middleJoint(root, target, limb.upperLength, limb.lowerLength, bend);
        Quat upperTurn = pointing(base * local[upper].rotation, root, middle);
        Vec3 toTarget = target - middle;
        // The lower bone does not stretch: with bones of 0.5 and 0.4 and a target 1.2 away, the
        // tip stops about 0.9 from the root.
        if (toTarget.magnitude() > limb.lowerLength) toTarget = toTarget.normalized() * limb.lowerLength;
        Vec3 tip = middle + toTarget;
        // The twist comes from the upper bone; rotation keys on the lower part have no effect once
        // the limb reaches.
        Quat lowerTurn = pointing(upperTurn, middle, tip);
        reached[upper] = PartPose{root, upperTurn};
        reached[lower] = PartPose{middle, lowerTurn};
        return std::pair{tip, lowerTurn};
    };
    // Legs reach even when no clip keys them: the ankles then hold their rest places, and a
    // lowered body bends the knees.
    for (size_t l = 0; l < figure.legs.size(); ++l) {
        const FigureLimb& leg = figure.legs[l];
        auto [ankle, shin] = reach(leg, ankles[l]);
        // Feet stay flat to the figure whatever the shin does, turned only by their own keys.
        reached[static_cast<size_t>(leg.end)] = PartPose{ankle, local[static_cast<size_t>(leg.end)].rotation};
        (void)shin;
    }
    // Targets are matched to grips by index, so a grip with nothing to hold needs an empty entry,
    // not a missing one. Its arm stays as the clips pose it.
    for (size_t g = 0; g < figure.grips.size() && g < motion.grips.size(); ++g) {
        if (!motion.grips[g] || motion.grips[g]->weight <= 0) continue;
        const FigureLimb& arm = figure.grips[g].arm;
        Vec3 free = world[static_cast<size_t>(arm.end)].position;
        const float weight = std::min(motion.grips[g]->weight, 1.0f);
        Vec3 target = lerp(free, motion.grips[g]->at, weight);
        auto [hand, forearm] = reach(arm, target);
        // The hand turns so that what it holds (along its own z) lies the way the held blade runs.
        Vec3 along = motion.grips[g]->along
                         ? *motion.grips[g]->along
                         : motion.grips[g]->at - world[static_cast<size_t>(arm.upper)].position;
        Quat turned = forearm;
        if (along.sqrMagnitude() > 1e-8f)
            turned = Quat::fromToRotation(forearm * Vec3{0, 0, 1}, along.normalized()) * forearm;
        reached[static_cast<size_t>(arm.end)] = PartPose{hand, Quat::slerp(forearm, turned, weight)};
    }
    // Second pass: the limbs as they reached, and whatever hangs from them.
    for (size_t i = 0; i < count; ++i) {
        // A reached part ignores its parent here, while a blade hung from the hand is placed again
        // from the hand's new pose.
        if (reached[i]) {
            world[i] = *reached[i];
            continue;
        }
        int parent = figure.parts[i].parent;
        world[i] = parent < 0 ? PartPose{local[i].offset, local[i].rotation}
                              : compose(world[static_cast<size_t>(parent)], local[i]);
    }
    return world;
}

} // namespace steppe
