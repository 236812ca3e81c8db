/*
 * Draws shapes into a float RGBA buffer and encodes it as PNG. A shape is a function from a point
 * to its distance from the edge; fill() asks it at each pixel's centre, turns the answer into
 * coverage and hands that to blend(), which lays the colour over what is there. The shape makers
 * return closures that own copies of their inputs, so unite, cut and meet can nest them freely and
 * they outlive the call that made them.
 */
#include "tools/spritegen/Picture.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace steppe::spritegen {

namespace {

float length(Point p) {
    return std::sqrt(p.x * p.x + p.y * p.y);
}

// Projects p onto the line and clamps to its ends. From (0,0) to (10,0), the point (13,4) clamps
// to the far end and gives 5. A segment of no length is measured as a point.
float toSegment(Point p, Point a, Point b) {
    float bax = b.x - a.x, bay = b.y - a.y, pax = p.x - a.x, pay = p.y - a.y;
    float along = bax * bax + bay * bay;
    float h = along > 0 ? std::clamp((pax * bax + pay * bay) / along, 0.0f, 1.0f) : 0.0f;
    return length({pax - bax * h, pay - bay * h});
}

void gather(std::vector<uint8_t>* out, void* data, int size) {
    auto* bytes = static_cast<uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

// Starts fully transparent. The sizes are widened before multiplying, so the product is not formed
// in int.
Picture::Picture(int width, int height)
    : width_(width), height_(height), rgba_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {
}

// Lays a colour over the pixel with alpha kept separate from the colour, hence the division by
// outA. Half-covering white over opaque black gives 0.5 grey, still opaque; over an empty pixel it
// stays white with alpha 0.5. The caller keeps x and y inside the picture.
void Picture::blend(int x, int y, Colour c, float coverage) {
    float a = c.a * coverage;
    if (a <= 0) return;
    float* p = &rgba_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    float outA = a + p[3] * (1 - a);
    if (outA <= 0) return;
    p[0] = (c.r * a + p[0] * p[3] * (1 - a)) / outA;
    p[1] = (c.g * a + p[1] * p[3] * (1 - a)) / outA;
    p[2] = (c.b * a + p[2] * p[3] * (1 - a)) / outA;
    p[3] = outA;
}

// A negative x1 or y1 stands for the picture's far edge, so a computed box must end at 0 or more
// to limit anything.
void Picture::fill(const Distance& shape, Colour colour, int x0, int y0, int x1, int y1) {
    if (x1 < 0) x1 = width_;
    if (y1 < 0) y1 = height_;
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) {
            float d = shape({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            // Coverage falls from 1 to 0 across one pixel: a distance of -0.5 gives 1, 0 gives 0.5
            // and 0.5 gives 0.
            blend(x, y, colour, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

void Picture::fill(const Distance& shape, const std::function<Colour(Point)>& colour, int x0, int y0, int x1,
                   int y1) {
    if (x1 < 0) x1 = width_;
    if (y1 < 0) y1 = height_;
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) {
            Point p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            float coverage = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
            // The colour function runs just for pixels the shape touches.
            if (coverage > 0) blend(x, y, colour(p), coverage);
        }
}

std::vector<uint8_t> Picture::png() const {
    std::vector<uint8_t> bytes(rgba_.size());
    // Clamping comes first, since a value above 1 would not fit the byte. 0.5 becomes 128.
    for (size_t i = 0; i < rgba_.size(); ++i)
        bytes[i] = static_cast<uint8_t>(std::lround(std::clamp(rgba_[i], 0.0f, 1.0f) * 255));
    std::vector<uint8_t> file;
    stbi_write_png_to_func(
        [](void* out, void* data, int size) { gather(static_cast<std::vector<uint8_t>*>(out), data, size); },
        &file, width_, height_, 4, bytes.data(), width_ * 4);
    return file;
}

Distance disc(Point centre, float radius) {
    return [=](Point p) { return length({p.x - centre.x, p.y - centre.y}) - radius; };
}

Distance ellipse(Point centre, float rx, float ry) {
    // Near enough at the edge, where the smoothing happens.
    float k = std::min(rx, ry);
    // Exact for a circle, otherwise scaled by the smaller radius: with radii 60 and 20, a point 3
    // pixels past the long end reads as 1, so the edge is softer there. Neither radius may be 0.
    return [=](Point p) {
        float dx = (p.x - centre.x) / rx, dy = (p.y - centre.y) / ry;
        return (std::sqrt(dx * dx + dy * dy) - 1) * k;
    };
}

Distance box(Point centre, float halfWidth, float halfHeight, float corner) {
    return [=](Point p) {
        // Measures to a box shrunk by the corner radius and takes the radius off again, so
        // rounding does not enlarge the box.
        float dx = std::abs(p.x - centre.x) - halfWidth + corner,
              dy = std::abs(p.y - centre.y) - halfHeight + corner;
        return length({std::max(dx, 0.0f), std::max(dy, 0.0f)}) + std::min(std::max(dx, dy), 0.0f) - corner;
    };
}

Distance segment(Point a, Point b, float halfWidth) {
    return [=](Point p) { return toSegment(p, a, b) - halfWidth; };
}

Distance stroke(std::vector<Point> points, float halfWidth, bool smooth) {
    std::vector<Point> path;
    if (!smooth || points.size() < 3) {
        path = points;
    } else {
        // Catmull-Rom through the points, eight steps between each two.
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            // The first and last points stand in for their missing neighbours, so the curve starts
            // and ends on them.
            Point p0 = points[i == 0 ? 0 : i - 1], p1 = points[i], p2 = points[i + 1],
                  p3 = points[std::min(i + 2, points.size() - 1)];
            for (int s = 0; s < 8; ++s) {
                float t = static_cast<float>(s) / 8, t2 = t * t, t3 = t2 * t;
                auto at = [&](float a, float b, float c, float d) {
                    return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                                   (-a + 3 * b - 3 * c + d) * t3);
                };
                path.push_back({at(p0.x, p1.x, p2.x, p3.x), at(p0.y, p1.y, p2.y, p3.y)});
            }
        }
        // Each piece stops one step short of its end, which the next piece supplies; the last
        // point is added here. Twelve points give 89.
        path.push_back(points.back());
    }
    return [path, halfWidth](Point p) {
        float best = std::numeric_limits<float>::max();
        for (size_t i = 0; i + 1 < path.size(); ++i)
            best = std::min(best, toSegment(p, path[i], path[i + 1]));
        return best - halfWidth;
    };
}

Distance polygon(std::vector<Point> corners) {
    // Distance to the nearest side, negative when a ray to the right crosses an odd number of
    // sides. A level side fails the first test, so the division never meets a zero height.
    return [corners](Point p) {
        float best = std::numeric_limits<float>::max();
        bool inside = false;
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            Point a = corners[i], b = corners[j];
            best = std::min(best, toSegment(p, a, b));
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside ? -best : best;
    };
}

Distance everywhere() {
    return [](Point) { return -1e6f; };
}

Distance unite(Distance a, Distance b) {
    return [=](Point p) { return std::min(a(p), b(p)); };
}

Distance cut(Distance a, Distance away) {
    // Negating a distance swaps inside and outside, so this keeps what lies in a and not in the
    // other.
    return [=](Point p) { return std::max(a(p), -away(p)); };
}

Distance meet(Distance a, Distance b) {
    return [=](Point p) { return std::max(a(p), b(p)); };
}

Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour shade(Colour c, float k) {
    return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a};
}

} // namespace steppe::spritegen
