/*
 * Paints the game's pictures in code and returns them by sprite name: wide scenes, portraits,
 * bows, a padlock and item icons. drawSprites calls a painter for each picture; the painter makes
 * a Picture, lays shapes on it from back to front and returns it, so the order of the fills
 * decides what hides what. The scenes share helpers for sky, sun, hills, grassland, yurts and
 * riders. Scattered details come from Dice with fixed seeds, so adding, removing or reordering a
 * draw shifts every later one from the same Dice.
 */
#include "tools/spritegen/SpriteBook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace steppe::spritegen {

namespace {

constexpr float kPi = 3.14159265f;
// Size of the splash and the loading scenes. Their painters place things at absolute pixels, such
// as the sun at x = 600, so another size means moving those too.
constexpr int kWide = 960, kHigh = 540;

Colour rgb(float r, float g, float b, float a = 1) {
    return {r, g, b, a};
}

// Fixed draws, so the same pictures come out every time.
class Dice {
public:
    explicit Dice(uint32_t seed) : state_(seed) {}
    // Steps a linear congruential generator; the unsigned product wraps at 32 bits by design. The
    // top 24 bits are used, as the low ones of such a generator repeat quickly, and 24 bits fit a
    // float exactly, so the result is at least 0 and below 1.
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    float in(float low, float high) { return low + (high - low) * next(); }

private:
    uint32_t state_;
};

// Landscapes ------------------------------------------------------------------------------------------

struct Sky {
    // Colours at the picture's top, a little past halfway down, and at the horizon.
    Colour top, middle, horizon;
};

// Two blends that meet at 0.55 of the way down, where both give the middle colour: with the
// horizon at 330 that is y = 181.5. Below the horizon t stays at 1, so the rest is plain horizon
// colour until something covers it. horizonY must be above 0.
void sky(Picture& p, const Sky& s, float horizonY) {
    p.fill(everywhere(), [&](Point at) {
        float t = std::clamp(at.y / horizonY, 0.0f, 1.0f);
        return t < 0.55f ? mix(s.top, s.middle, t / 0.55f) : mix(s.middle, s.horizon, (t - 0.55f) / 0.45f);
    });
}

// A sun with its glow, rings of fading light around a bright disc.
void sun(Picture& p, Point at, float radius, Colour light) {
    // The rings reach from 6.4 down to 1.3 times the radius. Each adds 2.5 percent, and they pile
    // up towards the middle: just outside the disc all 18 overlap, about 37 percent light. The
    // disc goes on last, over them.
    for (int ring = 18; ring >= 1; --ring)
        p.fill(disc(at, radius * (1 + 0.3f * static_cast<float>(ring))), {light.r, light.g, light.b, 0.025f});
    p.fill(disc(at, radius), light);
}

// A line of hills across the picture, rising from `base` by up to `height`, filled down to the bottom.
void hills(Picture& p, float base, float height, Colour colour, uint32_t seed, float waves = 3) {
    Dice d(seed);
    float phase1 = d.in(0, 6), phase2 = d.in(0, 6);
    std::vector<Point> edge;
    const float w = static_cast<float>(p.width());
    // The two sines move the factor between 0.2 and 1, so the ridge stays between 0.2 and 1 times
    // height above base. With base 334 and height 46 that is y 288 to about 325.
    for (int i = 0; i <= 48; ++i) {
        float x = w * static_cast<float>(i) / 48;
        float u = x / w * 2 * kPi;
        float y = base - height * (0.6f + 0.25f * std::sin(u * waves + phase1) +
                                   0.15f * std::sin(u * waves * 2.3f + phase2));
        edge.push_back({x, y});
    }
    // The outline closes 2 pixels outside the picture, which keeps its smoothed border out of
    // sight at the bottom and the sides.
    edge.push_back({w + 2, static_cast<float>(p.height()) + 2});
    edge.push_back({-2, static_cast<float>(p.height()) + 2});
    edge.front().x = -2;
    p.fill(polygon(edge), colour);
}

// The steppe in front: a gradient from the horizon down, and tufts of grass lit from one side.
void steppe(Picture& p, float horizonY, Colour far, Colour near, Colour tuft, uint32_t seed) {
    const float h = static_cast<float>(p.height());
    p.fill(
        box({static_cast<float>(p.width()) / 2, (horizonY + h) / 2}, static_cast<float>(p.width()) / 2 + 2,
            (h - horizonY) / 2),
        [&](Point at) { return mix(far, near, std::clamp((at.y - horizonY) / (h - horizonY), 0.0f, 1.0f)); });
    Dice d(seed);
    for (int i = 0; i < 260; ++i) {
        float y = d.in(horizonY + 8, h);
        // 0 at the horizon and 1 at the bottom edge. It scales the tufts, from 1.5 in the distance
        // to almost 10 close by, which gives the plain its depth.
        float depth = (y - horizonY) / (h - horizonY);
        float x = d.in(0, static_cast<float>(p.width()));
        float size = 1.5f + 7 * depth * d.in(0.6f, 1.2f);
        Colour blade = shade(tuft, d.in(0.8f, 1.15f));
        blade.a = 0.55f;
        // The box spares testing the whole picture for each of 260 tufts: the largest checks some
        // 800 pixels. Its right and bottom ends stay above 0, so fill() does not read them as the
        // picture's edge.
        p.fill(ellipse({x, y}, size * 1.8f, size * 0.35f), blade, static_cast<int>(x - size * 2),
               static_cast<int>(y - size), static_cast<int>(x + size * 2), static_cast<int>(y + size));
    }
}

// Foot is the middle of the ground line and all parts scale with size. The wall rises 0.7 of it;
// the roof is an ellipse centred on the wall's top, its lower half cut off by the box, ending at
// 1.08. A size of 56 stands about 60 pixels tall. Band and door follow the felt because they lie
// on it.
void yurt(Picture& p, Point foot, float size, Colour felt, Colour band, Colour door) {
    p.fill(box({foot.x, foot.y - size * 0.35f}, size * 0.55f, size * 0.35f), felt);
    p.fill(meet(ellipse({foot.x, foot.y - size * 0.7f}, size * 0.58f, size * 0.38f),
                box({foot.x, foot.y - size * 0.9f}, size, size * 0.2f)),
           felt);
    p.fill(box({foot.x, foot.y - size * 0.5f}, size * 0.55f, size * 0.05f), band);
    p.fill(box({foot.x, foot.y - size * 0.22f}, size * 0.11f, size * 0.22f), door);
}

// A horse and its rider as one shape, facing right, its hooves at `foot`; `stride` 0..1 spreads the legs.
Distance rider(Point foot, float size, float stride, bool mounted = true) {
    float s = size;
    // The body's centre hangs 0.62 of size above the hooves, and the other parts are placed from
    // it, so moving the body takes neck, head, tail and rider along.
    Point body{foot.x, foot.y - s * 0.62f};
    Distance shape = ellipse(body, s * 0.42f, s * 0.17f);
    // Neck, head and tail follow in turn. Each unite wraps the shape so far by value, so the
    // result holds no reference to these locals.
    shape = unite(shape, segment({body.x + s * 0.3f, body.y - s * 0.05f},
                                 {body.x + s * 0.48f, body.y - s * 0.35f}, s * 0.08f));
    shape = unite(shape, ellipse({body.x + s * 0.58f, body.y - s * 0.38f}, s * 0.14f, s * 0.07f));
    shape = unite(shape, segment({body.x - s * 0.38f, body.y - s * 0.05f},
                                 {body.x - s * 0.62f, body.y + s * 0.2f}, s * 0.04f));
    // How far a hoof stands from its hip, as a share of size: 0.12 at stride 0 and 0.3 at stride
    // 1. Each of the two hips gets one leg forwards and one back.
    float spread = 0.12f + 0.18f * stride;
    for (float side : {-1.0f, 1.0f}) {
        Point hip{body.x + side * s * 0.28f, body.y + s * 0.08f};
        shape = unite(shape, segment(hip, {hip.x + s * spread, foot.y}, s * 0.035f));
        shape = unite(shape, segment(hip, {hip.x - s * spread, foot.y}, s * 0.035f));
    }
    if (mounted) {
        // Torso, head and a thin pole held up and forwards. The pole's tip is the highest point,
        // about 1.5 sizes above the hooves, so a size of 64 needs some 97 pixels of room.
        Point seat{body.x - s * 0.02f, body.y - s * 0.14f};
        shape = unite(shape, segment(seat, {seat.x + s * 0.06f, seat.y - s * 0.32f}, s * 0.07f));
        shape = unite(shape, disc({seat.x + s * 0.08f, seat.y - s * 0.44f}, s * 0.07f));
        shape = unite(shape, segment({seat.x + s * 0.05f, seat.y - s * 0.25f},
                                     {seat.x + s * 0.45f, seat.y - s * 0.75f}, s * 0.015f));
    }
    return shape;
}

// The title ------------------------------------------------------------------------------------------

// Each letter as strokes in a box one unit high (y down) and its width.
struct Letter {
    float width;
    std::vector<std::vector<Point>> strokes;
    // One flag for each stroke, in the same order: title() reads both lists with one index, so
    // they must be equally long.
    std::vector<bool> smooth;
};

// Has shapes for the letters S, T, E and P; a new title letter needs its own case here. Any other
// character falls through to a blank half a unit wide, which works as a space.
Letter letter(char c) {
    switch (c) {
    case 'S':
        return {0.7f,
                {{{0.64f, 0.16f},
                  {0.48f, 0.04f},
                  {0.28f, 0.03f},
                  {0.1f, 0.13f},
                  {0.09f, 0.31f},
                  {0.3f, 0.46f},
                  {0.5f, 0.55f},
                  {0.64f, 0.71f},
                  {0.6f, 0.89f},
                  {0.4f, 0.98f},
                  {0.19f, 0.96f},
                  {0.05f, 0.84f}}},
                {true}};
    case 'T':
        return {0.74f, {{{0.03f, 0.05f}, {0.71f, 0.05f}}, {{0.37f, 0.05f}, {0.37f, 0.96f}}}, {false, false}};
    case 'E':
        return {0.6f,
                {{{0.08f, 0.05f}, {0.08f, 0.95f}},
                 {{0.08f, 0.05f}, {0.56f, 0.05f}},
                 {{0.08f, 0.5f}, {0.48f, 0.5f}},
                 {{0.08f, 0.95f}, {0.56f, 0.95f}}},
                {false, false, false, false}};
    case 'P':
        // The stem stays straight while the bowl is a curve, which is why they are separate
        // strokes with different flags.
        return {0.64f,
                {{{0.08f, 0.05f}, {0.08f, 0.96f}},
                 {{0.08f, 0.05f},
                  {0.38f, 0.05f},
                  {0.57f, 0.14f},
                  {0.6f, 0.3f},
                  {0.5f, 0.46f},
                  {0.3f, 0.52f},
                  {0.08f, 0.52f}}},
                {false, true}};
    }
    return {0.5f, {}, {}};
}

// The game's name in carved gold: a shadow, a dark rim and a fill that brightens upwards.
void title(Picture& p, const char* text, Point centre, float height) {
    // Both are shares of the letter height, like the letter boxes, so the title keeps its look at
    // any size.
    const float weight = 0.085f, gap = 0.1f;
    float total = 0;
    for (const char* c = text; *c; ++c)
        total += letter(*c).width + gap;
    // Takes off the gap after the last letter, or the text would sit left of centre. STEPPE adds
    // up to 4.42 heights, so at 130 it is about 575 pixels wide.
    total -= gap;
    // A shape far from everywhere, so the first unite simply yields the first stroke.
    Distance shape = [](Point) { return 1e6f; };
    float x = centre.x - total * height / 2;
    const float top = centre.y - height / 2;
    for (const char* c = text; *c; ++c) {
        Letter l = letter(*c);
        for (size_t i = 0; i < l.strokes.size(); ++i) {
            std::vector<Point> points;
            for (Point q : l.strokes[i])
                points.push_back({x + q.x * height, top + q.y * height});
            shape = unite(shape, stroke(points, weight * height, l.smooth[i]));
        }
        x += (l.width + gap) * height;
    }
    // Each pixel tested here measures its distance to every stroke of the title, so the fills are
    // kept to a box. Its margin of 0.3 heights is wider than the stroke, the rim and the shadow's
    // shift together, so nothing is cut off.
    const int x0 = static_cast<int>(centre.x - total * height / 2 - height * 0.3f),
              x1 = static_cast<int>(centre.x + total * height / 2 + height * 0.3f),
              y0 = static_cast<int>(top - height * 0.3f), y1 = static_cast<int>(top + height * 1.3f);
    // Looking up a point moved left and up shifts the shape right and down: at height 130 by 5.2
    // and 6.5 pixels. Taking a further 3.9 off the distance makes the shadow wider than the
    // letters.
    Distance shadow = [shape, height](Point q) {
        return shape({q.x - height * 0.04f, q.y - height * 0.05f}) - height * 0.03f;
    };
    p.fill(shadow, rgb(0.08f, 0.04f, 0.06f, 0.55f), x0, y0, x1, y1);
    // The same letters grown by 0.035 heights. The gold fill then covers all but the outer band,
    // which is left as the rim.
    p.fill([shape, height](Point q) { return shape(q) - height * 0.035f; }, rgb(0.22f, 0.11f, 0.05f), x0, y0,
           x1, y1);
    p.fill(
        shape,
        [&](Point q) {
            // 0 at the letters' top and 1 at their foot, so the pale gold lies above and the
            // orange below.
            float t = std::clamp((q.y - top) / height, 0.0f, 1.0f);
            return mix(rgb(1.0f, 0.93f, 0.62f), rgb(0.86f, 0.52f, 0.16f), t);
        },
        x0, y0, x1, y1);
}

// The pictures ---------------------------------------------------------------------------------------

Picture splash() {
    Picture p(kWide, kHigh);
    const float horizon = 330;
    sky(p, {rgb(0.12f, 0.14f, 0.36f), rgb(0.58f, 0.4f, 0.56f), rgb(1.0f, 0.72f, 0.46f)}, horizon);
    // Painted before the hills, which then cover its lower part so that it seems to sit behind
    // them.
    sun(p, {600, horizon - 6}, 34, rgb(1.0f, 0.88f, 0.62f));
    hills(p, horizon + 4, 46, rgb(0.5f, 0.36f, 0.46f), 3, 2);
    hills(p, horizon + 26, 38, rgb(0.34f, 0.24f, 0.32f), 7, 3);
    // The grassland starts 40 pixels below the horizon, under both ridges; the hills are filled
    // down to the bottom, so no sky shows between.
    steppe(p, horizon + 40, rgb(0.36f, 0.28f, 0.22f), rgb(0.2f, 0.16f, 0.1f), rgb(0.55f, 0.42f, 0.2f), 11);
    p.fill(rider({250, horizon + 44}, 64, 0.7f), rgb(0.12f, 0.08f, 0.1f));
    p.fill(rider({330, horizon + 48}, 56, 0.2f), rgb(0.12f, 0.08f, 0.1f));
    yurt(p, {770, horizon + 50}, 56, rgb(0.3f, 0.2f, 0.22f), rgb(0.5f, 0.22f, 0.16f), rgb(0.95f, 0.6f, 0.3f));
    title(p, "STEPPE", {kWide / 2.0f, 150}, 130);
    return p;
}

Picture loadingSteppe() {
    Picture p(kWide, kHigh);
    const float horizon = 300;
    sky(p, {rgb(0.2f, 0.42f, 0.8f), rgb(0.45f, 0.65f, 0.9f), rgb(0.82f, 0.88f, 0.92f)}, horizon);
    Dice d(21);
    for (int i = 0; i < 7; ++i) {
        // Inside braces the draws are taken from left to right, unlike in a call's arguments, so x
        // comes before y with every compiler.
        Point at{d.in(40, 920), d.in(50, 200)};
        for (int k = 0; k < 4; ++k) {
            // One draw a statement, in this order: the order of a call's arguments is the compiler's.
            const float tall = d.in(14, 24), wide = d.in(40, 80);
            const Point centre{at.x + d.in(-50, 50), at.y + d.in(-10, 10)};
            // Four overlapping puffs make a cloud. Each is a quarter transparent, so the places
            // where they overlap turn whiter.
            p.fill(ellipse(centre, wide, tall), rgb(1, 1, 1, 0.75f));
        }
    }
    hills(p, horizon + 6, 40, rgb(0.56f, 0.66f, 0.58f), 5, 2);
    hills(p, horizon + 30, 34, rgb(0.48f, 0.62f, 0.34f), 9, 3);
    steppe(p, horizon + 44, rgb(0.56f, 0.66f, 0.34f), rgb(0.44f, 0.58f, 0.26f), rgb(0.32f, 0.48f, 0.2f), 23);
    yurt(p, {700, horizon + 60}, 50, rgb(0.93f, 0.9f, 0.84f), rgb(0.62f, 0.18f, 0.12f),
         rgb(0.62f, 0.18f, 0.12f));
    yurt(p, {780, horizon + 66}, 40, rgb(0.93f, 0.9f, 0.84f), rgb(0.62f, 0.18f, 0.12f),
         rgb(0.62f, 0.18f, 0.12f));
    return p;
}

Picture loadingRiders() {
    Picture p(kWide, kHigh);
    const float horizon = 320;
    sky(p, {rgb(0.22f, 0.18f, 0.4f), rgb(0.85f, 0.45f, 0.35f), rgb(1.0f, 0.7f, 0.38f)}, horizon);
    sun(p, {720, horizon - 40}, 40, rgb(1.0f, 0.85f, 0.55f));
    hills(p, horizon + 10, 70, rgb(0.42f, 0.24f, 0.28f), 13, 1.5f);
    // Five riders 120 pixels apart. Every second one stands 10 pixels higher, and the strides run
    // 0, 0.5, 1, 0, 0.5, so neighbours do not look alike.
    for (int i = 0; i < 5; ++i)
        p.fill(
            rider({180.0f + 120.0f * static_cast<float>(i), horizon - 6 - 10.0f * static_cast<float>(i % 2)},
                  70, static_cast<float>(i % 3) / 2),
            rgb(0.1f, 0.05f, 0.08f));
    steppe(p, horizon + 50, rgb(0.3f, 0.18f, 0.16f), rgb(0.16f, 0.1f, 0.08f), rgb(0.5f, 0.3f, 0.16f), 29);
    return p;
}

Picture loadingCamp() {
    Picture p(kWide, kHigh);
    const float horizon = 310;
    sky(p, {rgb(0.04f, 0.05f, 0.16f), rgb(0.12f, 0.14f, 0.32f), rgb(0.32f, 0.26f, 0.36f)}, horizon);
    Dice d(31);
    for (int i = 0; i < 120; ++i) {
        // Stars stop 40 pixels above the horizon, at y = 270, while the highest the ridge can
        // reach is 282.
        Point at{d.in(0, 960), d.in(0, horizon - 40)};
        const float glow = d.in(0.4f, 0.95f), radius = d.in(0.6f, 1.6f);
        p.fill(disc(at, radius), rgb(1, 1, 0.9f, glow));
    }
    // The moon comes after the stars and hides those behind it.
    p.fill(disc({160, 90}, 30), rgb(0.95f, 0.93f, 0.82f));
    hills(p, horizon + 8, 36, rgb(0.1f, 0.1f, 0.18f), 17, 2);
    steppe(p, horizon + 36, rgb(0.12f, 0.12f, 0.16f), rgb(0.06f, 0.06f, 0.08f), rgb(0.2f, 0.2f, 0.22f), 37);
    // The fire's warm light on the yurts around it.
    Point fire{480, horizon + 150};
    // Rings from 216 pixels wide in radius down to 9, each adding 2.2 percent; at the centre all
    // 24 overlap to about 41 percent.
    for (int ring = 24; ring >= 1; --ring)
        p.fill(disc(fire, 9.0f * static_cast<float>(ring)), rgb(1.0f, 0.55f, 0.2f, 0.022f));
    for (float x : {250.0f, 380.0f, 600.0f, 720.0f}) {
        float size = x < 400 ? 80 : 90;
        // Yurts further from the fire stand a little higher: the one at x = 250 by 11.5 pixels,
        // the one at 380 by 5.
        yurt(p, {x, horizon + 120 - std::abs(x - 480) * 0.05f}, size, rgb(0.62f, 0.46f, 0.36f),
             rgb(0.45f, 0.16f, 0.1f), rgb(1.0f, 0.72f, 0.35f));
    }
    // The flames come after the yurts so that nothing covers them, first the orange outer one and
    // then the pale core.
    p.fill(polygon({{fire.x - 18, fire.y + 8}, {fire.x, fire.y - 34}, {fire.x + 18, fire.y + 8}}),
           rgb(1.0f, 0.7f, 0.25f));
    p.fill(polygon({{fire.x - 9, fire.y + 8}, {fire.x + 2, fire.y - 16}, {fire.x + 9, fire.y + 8}}),
           rgb(1.0f, 0.95f, 0.6f));
    return p;
}

// Drawn in white so the loading screen's own colour tints it.
Picture loadingHorse() {
    Picture p(160, 100);
    p.fill(rider({78, 94}, 118, 1.0f, false), rgb(1, 1, 1));
    return p;
}

// What sets one portrait apart from another. The fields are filled by position in drawSprites, so
// their order matters there.
struct Hero {
    Colour tunic, hat, trim, skin;
    bool helmet;
};

Picture portrait(const Hero& h) {
    Picture p(240, 320);
    // The card's rounded corners leave the picture's own corners transparent. Its colours are
    // darkened from the tunic, so a new look needs no background of its own.
    p.fill(box({120, 160}, 120, 160, 18), [&](Point at) {
        float t = at.y / 320;
        return mix(shade(h.tunic, 0.55f), shade(h.tunic, 0.25f), t);
    });
    p.fill(disc({120, 130}, 110), rgb(1, 0.95f, 0.8f, 0.08f));
    // Shoulders and the tunic's collar.
    p.fill(meet(ellipse({120, 330}, 112, 96), box({120, 290}, 120, 80, 18)), h.tunic);
    p.fill(polygon({{96, 236}, {120, 276}, {144, 236}}), shade(h.tunic, 0.7f));
    p.fill(segment({70, 262}, {170, 262}, 5), h.trim);
    // The neck goes over the collar and under the head, which hides its upper end.
    p.fill(box({120, 228}, 20, 18, 6), shade(h.skin, 0.85f));
    // The head, its eyes and mouth.
    p.fill(ellipse({120, 168}, 52, 62), h.skin);
    p.fill(ellipse({100, 164}, 7, 8), rgb(0.08f, 0.07f, 0.07f));
    p.fill(ellipse({140, 164}, 7, 8), rgb(0.08f, 0.07f, 0.07f));
    p.fill(ellipse({120, 204}, 14, 4), rgb(0.55f, 0.25f, 0.2f));
    p.fill(ellipse({120, 186}, 6, 9), shade(h.skin, 0.88f));
    // The hat: a rounded cap with its crest, or a pointed helmet.
    if (h.helmet) {
        // The helmet or cap follows the head because it has to cover the forehead; its lower edge
        // at about y = 140 stays clear of the eyes at 164.
        p.fill(polygon({{62, 132}, {120, 58}, {178, 132}}), h.hat);
        p.fill(box({120, 130}, 60, 8, 4), shade(h.hat, 0.8f));
        p.fill(segment({120, 60}, {120, 40}, 3), h.trim);
    } else {
        // The box cuts the ellipse at y = 138 and the brim on the next line, from 124 to 140,
        // hides that cut.
        p.fill(meet(ellipse({120, 128}, 62, 42), box({120, 110}, 70, 28)), h.hat);
        p.fill(box({120, 132}, 64, 8, 4), shade(h.trim, 0.8f));
        p.fill(disc({120, 78}, 10), h.trim);
    }
    return p;
}

// A bow standing upright, pale so that the hero screen's colour is its wood.
Picture bow(float curve) {
    Picture p(50, 140);
    std::vector<Point> arc;
    for (int i = 0; i <= 12; ++i) {
        float t = static_cast<float>(i) / 12;
        float y = 8 + 124 * t;
        float bend = std::sin(t * kPi);
        // Pulls the two points at each end back by 6 pixels for each unit of curve. With 0 the
        // limbs end at x = 14, with 1 they end at x = 8 and the tips bend away from the belly.
        float tip = (t < 0.12f || t > 0.88f) ? curve * 6 : 0;
        arc.push_back({14 + 22 * bend - tip, y});
    }
    p.fill(stroke(arc, 4), rgb(0.95f, 0.92f, 0.85f));
    // The string takes its x from the ends of the arc, so it stays attached whatever the curve.
    p.fill(segment({arc.front().x, 8}, {arc.back().x, 132}, 1), rgb(1, 1, 1));
    // The grip is centred on the belly, where the arc reaches 14 + 22 = 36.
    p.fill(box({36, 70}, 4, 10, 2), rgb(0.7f, 0.66f, 0.6f));
    return p;
}

// A padlock on a dimmed square: what it covers is not open yet.
Picture lock() {
    Picture p(128, 128);
    p.fill(everywhere(), rgb(0, 0, 0, 0.5f));
    const Colour steel = rgb(0.72f, 0.72f, 0.76f);
    // A ring 7 pixels thick made by cutting a smaller disc from a larger one, with its bottom
    // trimmed by the box. The body drawn below starts at y = 60 and covers what is left of the
    // ring's lower part.
    p.fill(meet(cut(disc({64, 56}, 17), disc({64, 56}, 10)), box({64, 47}, 20, 18)), steel);
    p.fill(segment({50, 56}, {50, 64}, 3.5f), steel);
    p.fill(segment({78, 56}, {78, 64}, 3.5f), steel);
    p.fill(box({64, 78}, 24, 18, 5), rgb(0.9f, 0.7f, 0.25f));
    p.fill(box({64, 73}, 21, 3, 2), rgb(1.0f, 0.85f, 0.45f));
    // A round hole and a slot joined into one shape, painted last so that it lies over the body
    // and its lighter stripe.
    p.fill(unite(disc({64, 76}, 4.5f), box({64, 85}, 2.2f, 6.5f)), rgb(0.25f, 0.15f, 0.05f));
    return p;
}

// Item icons -----------------------------------------------------------------------------------------

// A colour a tier of its kind wears, from plain iron up to gold and beyond.
Colour tierColour(int tier) {
    const Colour tiers[] = {rgb(0.62f, 0.6f, 0.58f), rgb(0.75f, 0.77f, 0.8f), rgb(0.86f, 0.9f, 0.96f),
                            rgb(0.62f, 0.78f, 1.0f), rgb(0.98f, 0.82f, 0.4f), rgb(0.95f, 0.45f, 0.32f),
                            rgb(0.5f, 0.92f, 0.76f), rgb(0.82f, 0.62f, 1.0f)};
    // Tiers count from 1. The clamp keeps a number outside the table on its nearest end: 0 gives
    // the first colour and 9 the eighth.
    return tiers[std::clamp(tier - 1, 0, 7)];
}

Picture swordIcon(int tier) {
    Picture p(96, 96);
    // The blade grows with its tier yet stays inside the icon: its tip is near (70.7, 25.3) at
    // tier 1 and (81.2, 14.8) at tier 8.
    float reach = 0.72f + 0.025f * static_cast<float>(tier);
    Point hilt{26, 70}, tip{26 + 60 * reach, 70 - 60 * reach};
    Colour blade = tierColour(tier);
    p.fill(unite(segment(hilt, tip, 5.5f),
                 polygon({{tip.x - 5, tip.y + 2}, {tip.x + 7, tip.y - 7}, {tip.x - 2, tip.y + 5}})),
           blade);
    // A thin lighter line along the blade. shade() caps each channel at 1, so a pale tier cannot
    // overflow.
    p.fill(segment({hilt.x + 2, hilt.y - 2}, tip, 1.5f), shade(blade, 1.25f));
    Colour gold = tier >= 5 ? rgb(0.98f, 0.78f, 0.3f) : rgb(0.55f, 0.38f, 0.22f);
    // The guard runs across the blade at a right angle, with its middle on the hilt point (26,
    // 70).
    p.fill(segment({14, 58}, {38, 82}, 4.5f), gold);
    p.fill(segment({22, 74}, {10, 86}, 4), rgb(0.36f, 0.22f, 0.12f));
    p.fill(disc({8, 88}, 5), gold);
    return p;
}

Picture shieldIcon(int tier) {
    Picture p(96, 96);
    // The first two tiers have a wooden face; from the third on, the tier's colour is moved 35
    // percent towards red so that it stands out from the rim.
    Colour face =
        tier <= 2 ? rgb(0.55f, 0.38f, 0.22f) : mix(tierColour(tier), rgb(0.6f, 0.15f, 0.12f), 0.35f);
    p.fill(disc({48, 48}, 40), tierColour(tier));
    // Seven pixels smaller than the disc beneath, which leaves a rim in the tier's colour.
    p.fill(disc({48, 48}, 33), face);
    // One stud for each tier up to six, spaced evenly round the face: tier 3 puts them at 0, 120
    // and 240 degrees, and tier 7 has the same six as tier 6.
    for (int k = 0; k < tier && k < 6; ++k) {
        float a = static_cast<float>(k) / static_cast<float>(std::min(tier, 6)) * 2 * kPi;
        p.fill(disc({48 + 26 * std::cos(a), 48 + 26 * std::sin(a)}, 3), tierColour(tier));
    }
    p.fill(disc({48, 48}, 11), tierColour(tier));
    p.fill(disc({45, 45}, 4), rgb(1, 1, 1, 0.6f));
    return p;
}

Picture bowIcon(int tier) {
    Picture p(96, 96);
    std::vector<Point> arc;
    for (int i = 0; i <= 10; ++i) {
        float t = static_cast<float>(i) / 10;
        // Along runs down the bow's length and bend is its bulge, both before turning; the 0.707
        // factors then turn them by 45 degrees. The ends land near (22.5, 73.5) and (73.5, 22.5).
        float along = -36 + 72 * t, bend = 22 * std::sin(t * kPi);
        // Laid from the lower left to the upper right, bellied towards the upper left.
        arc.push_back({48 + along * 0.707f - bend * 0.707f, 48 - along * 0.707f - bend * 0.707f});
    }
    Colour wood = tier == 1   ? rgb(0.55f, 0.34f, 0.16f)
                  : tier == 2 ? rgb(0.35f, 0.22f, 0.14f)
                              : rgb(0.9f, 0.72f, 0.3f);
    // The string goes first so that the wood covers its ends.
    p.fill(segment(arc.front(), arc.back(), 1.2f), rgb(0.95f, 0.95f, 0.9f));
    p.fill(stroke(arc, 4.5f), wood);
    p.fill(segment({44, 52}, {78, 18}, 2), rgb(0.6f, 0.5f, 0.4f));
    // The arrowhead wears the next tier's colour, so tier 3 reads the table's fourth entry.
    p.fill(polygon({{82, 14}, {72, 18}, {78, 24}}), tierColour(tier + 1));
    return p;
}

Picture armourIcon(int tier) {
    Picture p(96, 96);
    Colour plate = tier == 1   ? rgb(0.55f, 0.36f, 0.2f)
                   : tier == 2 ? rgb(0.7f, 0.72f, 0.76f)
                               : rgb(0.95f, 0.78f, 0.35f);
    p.fill(
        polygon({{20, 22}, {36, 14}, {48, 22}, {60, 14}, {76, 22}, {72, 46}, {66, 84}, {30, 84}, {24, 46}}),
        plate);
    p.fill(segment({48, 26}, {48, 80}, 1.5f), shade(plate, 0.7f));
    for (float y : {44.0f, 58.0f, 72.0f})
        p.fill(segment({32, y}, {64, y}, 1.5f), shade(plate, 0.75f));
    // The collar is painted after the seam, whose upper end at y = 26 it hides.
    p.fill(polygon({{36, 14}, {48, 30}, {60, 14}, {56, 12}, {48, 22}, {40, 12}}), shade(plate, 0.6f));
    return p;
}

Picture wolfIcon() {
    Picture p(96, 96);
    Colour fur = rgb(0.55f, 0.55f, 0.58f);
    p.fill(
        unite(
            polygon({{20, 36}, {26, 8}, {40, 28}, {56, 28}, {70, 8}, {76, 36}, {72, 58}, {48, 88}, {24, 58}}),
            ellipse({48, 48}, 26, 22)),
        fur);
    // The lighter muzzle shares its lowest point with the head's outline, and the nose follows so
    // that it lies on top.
    p.fill(polygon({{34, 58}, {48, 88}, {62, 58}}), rgb(0.85f, 0.84f, 0.82f));
    p.fill(ellipse({48, 82}, 6, 4), rgb(0.1f, 0.1f, 0.1f));
    p.fill(ellipse({38, 44}, 4, 3), rgb(0.95f, 0.8f, 0.2f));
    p.fill(ellipse({58, 44}, 4, 3), rgb(0.95f, 0.8f, 0.2f));
    return p;
}

Picture potionIcon() {
    Picture p(96, 96);
    // Bulb and neck are joined before filling because the glass is see-through: filled one after
    // the other, they would show a darker band where they overlap.
    p.fill(unite(disc({48, 60}, 26), box({48, 28}, 9, 14, 3)), rgb(0.85f, 0.85f, 0.9f, 0.55f));
    // The box cuts the liquid flat at y = 50, and the disc's smaller radius leaves 3 pixels of
    // glass around it.
    p.fill(meet(disc({48, 60}, 23), box({48, 68}, 30, 18)), rgb(0.85f, 0.12f, 0.2f));
    p.fill(box({48, 14}, 11, 5, 2), rgb(0.6f, 0.42f, 0.25f));
    p.fill(ellipse({38, 52}, 5, 8), rgb(1, 1, 1, 0.6f));
    return p;
}

Picture arrowsIcon() {
    Picture p(96, 96);
    for (int k = 0; k < 3; ++k) {
        // Offsets of -12, 0 and 12. Tail and head use the offset with x and y swapped, so the
        // arrows spread across the bundle.
        float o = static_cast<float>(k - 1) * 12;
        Point tail{18 + o, 80 + o * 0.2f}, head{80 + o * 0.2f, 18 + o};
        p.fill(segment(tail, head, 2), rgb(0.6f, 0.45f, 0.28f));
        p.fill(polygon({{head.x + 6, head.y - 6}, {head.x - 8, head.y - 1}, {head.x - 1, head.y + 8}}),
               rgb(0.8f, 0.82f, 0.85f));
        p.fill(polygon({{tail.x, tail.y}, {tail.x - 6, tail.y - 10}, {tail.x + 6, tail.y - 4}}),
               rgb(0.9f, 0.9f, 0.85f));
        p.fill(polygon({{tail.x, tail.y}, {tail.x + 10, tail.y + 6}, {tail.x + 4, tail.y - 6}}),
               rgb(0.9f, 0.9f, 0.85f));
    }
    return p;
}

} // namespace

// The keys are the sprites' names. emplace is needed because Picture has no default constructor,
// and it keeps the first entry when a name is repeated, so a second picture under the same name
// would be dropped without a word.
std::map<std::string, Picture> drawSprites() {
    std::map<std::string, Picture> sprites;
    sprites.emplace("Splash", splash());
    sprites.emplace("LoadingSteppe", loadingSteppe());
    sprites.emplace("LoadingRiders", loadingRiders());
    sprites.emplace("LoadingCamp", loadingCamp());
    sprites.emplace("LoadingHorse", loadingHorse());
    // The looks' own colours: content/looks/hero.json.
    sprites.emplace("Tarvans", portrait({rgb(0.15f, 0.35f, 0.85f), rgb(0.95f, 0.75f, 0.2f),
                                         rgb(0.95f, 0.75f, 0.2f), rgb(0.88f, 0.7f, 0.55f), false}));
    sprites.emplace("Selvars", portrait({rgb(0.1f, 0.55f, 0.6f), rgb(0.85f, 0.85f, 0.9f),
                                         rgb(0.85f, 0.85f, 0.9f), rgb(0.88f, 0.7f, 0.55f), true}));
    sprites.emplace("Kemrins", portrait({rgb(0.45f, 0.2f, 0.6f), rgb(0.15f, 0.12f, 0.12f),
                                         rgb(0.9f, 0.3f, 0.2f), rgb(0.75f, 0.56f, 0.42f), false}));
    sprites.emplace("Bow1", bow(0));
    sprites.emplace("Bow2", bow(1));
    sprites.emplace("Lock", lock());
    // Eight swords, one for each colour in tierColour(); a ninth would repeat the last colour.
    for (int tier = 1; tier <= 8; ++tier)
        sprites.emplace("ItemKilic" + std::to_string(tier), swordIcon(tier));
    for (int tier = 1; tier <= 7; ++tier)
        sprites.emplace("ItemKalkan" + std::to_string(tier), shieldIcon(tier));
    // Bows and armour have three tiers, as their painters choose between three materials.
    for (int tier = 1; tier <= 3; ++tier) {
        sprites.emplace("ItemYay" + std::to_string(tier), bowIcon(tier));
        sprites.emplace("ItemArmor" + std::to_string(tier), armourIcon(tier));
    }
    sprites.emplace("ItemBozkurt", wolfIcon());
    sprites.emplace("ItemSifa", potionIcon());
    sprites.emplace("ItemOk", arrowsIcon());
    return sprites;
}

} // namespace steppe::spritegen
