#pragma once

#include "platform/engine/Math.h"
#include "render/FigureBook.h"

#include <optional>
#include <vector>

namespace steppe {

// Where one part of a figure stands, in the figure's own space.
struct PartPose {
    Vec3 position;
    Quat rotation;
    bool hidden = false;
};

// A clip laid over the figure at a time and weight: keyed parts move toward its pose by the weight.
struct ClipLayer {
    const AnimationClip* clip = nullptr;
    double time = 0;
    float weight = 1;
};

// Where a hand goes for what it holds (figure space), and how far it goes there from its free pose.
struct GripTarget {
    Vec3 at;
    float weight = 1;
    // Which way the held blade runs (figure space), for the drawn blade to lie along; none points it from
    // the shoulder through the grip.
    std::optional<Vec3> along;
};

// What a figure is doing at one moment: the gait and how far through its cycle, the clips over it, and
// where each hand's held object is (none when the character holds nothing there).
struct FigureMotion {
    // Seconds of the figure's own clock, for its idle loop.
    double clock = 0;
    int gait = -1;
    double phase = 0;
    float gaitWeight = 0;
    std::vector<ClipLayer> layers;
    std::vector<std::optional<GripTarget>> grips;
};

// The pose of a figure: idle, then the gait, then the layers, each keyed part turned (and moved) by its
// clip; legs reach for the ankle positions their clips key, hands for what they hold.
class FigurePose {
public:
    static std::vector<PartPose> pose(const FigureDefinition& figure, const FigureMotion& motion);
};

} // namespace steppe
