/*
 * Records where a moving object has been. Each late update drops the points that have outlived
 * `time`, then, while emitting, lays a new one if the object is far enough from the newest.
 */
#include "platform/media/TrailRenderer.h"

#include "platform/engine/World.h"

#include <algorithm>

namespace steppe {

void TrailRenderer::describe(Describe<TrailRenderer>& d) {
    d.field("emitting", &TrailRenderer::emitting);
    d.field("time", &TrailRenderer::time).atLeast(0);
    d.field("minVertexDistance", &TrailRenderer::minVertexDistance).atLeast(0);
    d.method("SetEmitting", &TrailRenderer::SetEmitting);
    d.method("Clear", &TrailRenderer::Clear);
}

void TrailRenderer::OnEnable() {
    // A trail switched back on starts afresh instead of joining its old end to the new place.
    points_.clear();
}

void TrailRenderer::LateUpdate() {
    double now = world().time().time;
    // Runs before the emitting test, so a trail switched off still fades.
    std::erase_if(points_, [&](const Point& p) { return now - p.laidAt >= time; });
    if (!emitting) return;
    Vec3 here = transform().position();
    // Measured from the last laid point, so slow steps add up: at 0.04 a frame the third one lays
    // a point.
    if (points_.empty() || distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

std::vector<Vec3> TrailRenderer::points() const {
    std::vector<Vec3> out;
    out.reserve(points_.size());
    for (const Point& p : points_)
        out.push_back(p.position);
    return out;
}

STEPPE_COMPONENT(TrailRenderer)

} // namespace steppe
