#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace steppe::spritegen {

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

struct Point {
    float x = 0, y = 0;
};

// A distance from a shape's edge in pixels at a point of the picture: negative inside.
using Distance = std::function<float(Point)>;

// An RGBA picture drawn with shapes given as distances, their edges smoothed over one pixel, each laid over
// what is drawn already. Pixels are addressed from the top-left corner, y down.
class Picture {
public:
    Picture(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Fills the shape with one colour, within the box [x0, x1) x [y0, y1) of pixels (all of it by default).
    void fill(const Distance& shape, Colour colour, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1);
    // Fills the shape with a colour that changes over the picture, within a box as above.
    void fill(const Distance& shape, const std::function<Colour(Point)>& colour, int x0 = 0, int y0 = 0,
              int x1 = -1, int y1 = -1);
    // The PNG file's bytes: the same picture always gives the same bytes.
    std::vector<uint8_t> png() const;

private:
    void blend(int x, int y, Colour c, float coverage);

    int width_, height_;
    std::vector<float> rgba_;
};

// Shapes.
Distance disc(Point centre, float radius);
Distance ellipse(Point centre, float rx, float ry);
Distance box(Point centre, float halfWidth, float halfHeight, float corner = 0);
Distance segment(Point a, Point b, float halfWidth);
// A thick line through the points, smoothed into a curve through them.
Distance stroke(std::vector<Point> points, float halfWidth, bool smooth = true);
Distance polygon(std::vector<Point> corners);
Distance everywhere();
Distance unite(Distance a, Distance b);
Distance cut(Distance a, Distance away);
Distance meet(Distance a, Distance b);

Colour mix(Colour a, Colour b, float t);
Colour shade(Colour c, float k);

} // namespace steppe::spritegen
