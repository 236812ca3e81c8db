#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Reflection.h"

#include <vector>

namespace steppe {

// A ribbon behind a moving object, such as an arrow's; it keeps the points of the last `time` seconds.
class TrailRenderer : public Component {
public:
    bool emitting = true;
    float time = 5;                 // scaled seconds a point lasts
    float minVertexDistance = 0.1f; // how far the object moves before a new point is laid

    void OnEnable() override;
    void LateUpdate() override;

    void SetEmitting(bool on) { emitting = on; }
    void Clear() { points_.clear(); }
    // The points the renderer would draw, oldest first.
    std::vector<Vec3> points() const;

    static void describe(Describe<TrailRenderer>& d);

private:
    struct Point {
        Vec3 position;
        double laidAt = 0;
    };
    std::vector<Point> points_;
};

} // namespace steppe
