/*
 * Paints canvases and their widgets with OpenGL as coloured, textured quads. A frame runs from
 * begin to end: paint walks the canvas trees, turns images and text into quads, and gathers them
 * in one vertex batch that is flushed when the texture or shader has to change. Glyphs and icons
 * are rasterised on first use into two atlases and found again through maps, and text layouts are
 * cached the same way. Those helpers share the batch, the current turn and the GL state that begin
 * sets up, so they belong between begin and end. A full atlas or cache is emptied and refilled, so
 * references into it are short-lived.
 */
#include "render/WidgetPainter.h"

#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "render/GlProgram.h"
#include "render/HudCues.h"
#include "render/TextLayout.h"
#include "render/TextShaper.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <tuple>

namespace steppe {

namespace {

// Takes positions in pixels with the origin at the lower left and maps them to clip space: on a
// screen 800 wide, x = 400 becomes 0 and x = 800 becomes 1. The mode is flat, so its fraction
// reaches the fragments without interpolation. Icon baking uses the same shader with uScreen set
// to the cell's side.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Compiled three times: plain quads (colour, picture, glyph), the cheap drawn shapes (disc, ring, triangle,
// the hit's edge, a recharge's sweep), and the icons. The software renderer runs every branch of a shader
// for every pixel, so the plain quads, most of the screen's, skip the shapes' sums, and the icons are drawn
// once each into a picture of their own and shown from it as plain quads.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in float vMode;
uniform sampler2D uTexture;
out vec4 fragColor;
float disc(float radius) {
    float d = length(vUv - 0.5) * 2.0;
    float edge = max(fwidth(d), 1e-4);
    return 1.0 - smoothstep(radius - edge, radius, d);
}
#if defined(DRAWN) || defined(ICONS)
float px;
float cover(float d) {
    return clamp(0.5 - d / px, 0.0, 1.0);
}
#endif
#ifdef ICONS
float box(vec2 p, vec2 centre, vec2 extent) {
    vec2 d = abs(p - centre) - extent;
    return step(max(d.x, d.y), 0.0);
}
// The built-in glyphs, drawn in a square from -1 to 1 with y up: coin, potion, arrow, sword, bow, aim; the
// round buttons of the heads-up display and their icons; the stick's ring and knob. Shapes are distances,
// edges smoothed over one pixel.
float segment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h) - r;
}
float rounded(vec2 p, vec2 centre, vec2 extent, float r) {
    vec2 d = abs(p - centre) - extent + r;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - r;
}
float cross2(vec2 v, vec2 e) {
    return v.x * e.y - v.y * e.x;
}
float triangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    // Inside lies left of every edge for corners given anticlockwise, right of them for clockwise.
    vec2 e0 = normalize(b - a), e1 = normalize(c - b), e2 = normalize(a - c);
    float s = cross2(c - a, b - a) < 0.0 ? 1.0 : -1.0;
    return max(max(s * cross2(p - a, e0), s * cross2(p - b, e1)), s * cross2(p - c, e2));
}
void ink(inout vec4 acc, float d, vec3 colour) {
    float a = cover(d);
    acc.rgb = mix(acc.rgb, colour, a);
    acc.a = max(acc.a, a);
}
const vec3 kGold = vec3(0.93, 0.72, 0.3);
void swordIcon(vec2 p, inout vec4 acc, vec3 c) {
    ink(acc, min(segment(p, vec2(-0.3, -0.3), vec2(0.58, 0.58), 0.1),
                 triangle(p, vec2(0.51, 0.65), vec2(0.65, 0.51), vec2(0.8, 0.8))), c);
    ink(acc, min(min(segment(p, vec2(-0.58, -0.12), vec2(-0.12, -0.58), 0.075),
                     segment(p, vec2(-0.36, -0.36), vec2(-0.66, -0.66), 0.065)),
                 length(p - vec2(-0.74, -0.74)) - 0.11), kGold);
}
void bowIcon(vec2 p, inout vec4 acc, vec3 c) {
    ink(acc, max(abs(length(p - vec2(0.95, 0.0)) - 1.35) - 0.075, abs(p.y) - 0.88), kGold);
    ink(acc, segment(p, vec2(-0.07, -0.86), vec2(-0.07, 0.86), 0.025), c);
    ink(acc, min(segment(p, vec2(-0.62, 0.0), vec2(0.55, 0.0), 0.045),
                 triangle(p, vec2(0.5, 0.15), vec2(0.5, -0.15), vec2(0.85, 0.0))), c);
    ink(acc, min(triangle(p, vec2(-0.62, 0.0), vec2(-0.8, 0.16), vec2(-0.46, 0.16)),
                 triangle(p, vec2(-0.62, 0.0), vec2(-0.46, -0.16), vec2(-0.8, -0.16))), c * 0.85);
}
void aimIcon(vec2 p, inout vec4 acc, vec3 c) {
    float r = length(p);
    float d = abs(r - 0.6) - 0.07;
    d = min(d, max(rounded(p, vec2(0.0), vec2(0.06, 0.92), 0.03), 0.28 - abs(p.y)));
    d = min(d, max(rounded(p, vec2(0.0), vec2(0.92, 0.06), 0.03), 0.28 - abs(p.x)));
    ink(acc, min(d, r - 0.1), c);
}
void shieldIcon(vec2 p, inout vec4 acc, vec3 c) {
    float d = max(max(length(p - vec2(-0.55, 0.3)) - 1.17, length(p - vec2(0.55, 0.3)) - 1.17), p.y - 0.75);
    ink(acc, d, kGold);
    ink(acc, d + 0.13, c);
    ink(acc, min(segment(p, vec2(0.0, 0.55), vec2(0.0, -0.5), 0.05), segment(p, vec2(-0.42, 0.25),
                 vec2(0.42, 0.25), 0.05)), kGold);
}
void jumpIcon(vec2 p, inout vec4 acc, vec3 c) {
    ink(acc, min(segment(p, vec2(0.0, -0.4), vec2(0.0, 0.3), 0.13),
                 triangle(p, vec2(-0.5, 0.2), vec2(0.5, 0.2), vec2(0.0, 0.82))), c);
    ink(acc, segment(p, vec2(-0.65, -0.72), vec2(0.65, -0.72), 0.07), c * 0.8);
}
void runIcon(vec2 p, inout vec4 acc, vec3 c) {
    float d = length(p - vec2(0.3, 0.62)) - 0.16;
    d = min(d, segment(p, vec2(0.2, 0.36), vec2(0.0, -0.08), 0.1));
    d = min(d, min(segment(p, vec2(0.16, 0.28), vec2(0.5, 0.08), 0.07),
                   segment(p, vec2(0.5, 0.08), vec2(0.62, 0.3), 0.07)));
    d = min(d, min(segment(p, vec2(0.16, 0.28), vec2(-0.2, 0.22), 0.07),
                   segment(p, vec2(-0.2, 0.22), vec2(-0.38, 0.0), 0.07)));
    d = min(d, min(segment(p, vec2(0.0, -0.08), vec2(0.35, -0.4), 0.08),
                   segment(p, vec2(0.35, -0.4), vec2(0.25, -0.82), 0.08)));
    d = min(d, min(segment(p, vec2(0.0, -0.08), vec2(-0.3, -0.4), 0.08),
                   segment(p, vec2(-0.3, -0.4), vec2(-0.7, -0.4), 0.08)));
    ink(acc, d, c);
    ink(acc, min(segment(p, vec2(-0.85, 0.35), vec2(-0.5, 0.35), 0.04),
                 segment(p, vec2(-0.95, 0.12), vec2(-0.6, 0.12), 0.04)), c * 0.75);
}
void bagIcon(vec2 p, inout vec4 acc, vec3 c) {
    ink(acc, rounded(p, vec2(0.0, -0.22), vec2(0.72, 0.46), 0.1), vec3(0.62, 0.4, 0.2));
    ink(acc, rounded(p, vec2(0.0, 0.38), vec2(0.72, 0.2), 0.12), vec3(0.72, 0.48, 0.25));
    ink(acc, min(rounded(p, vec2(-0.42, 0.0), vec2(0.07, 0.66), 0.02),
                 rounded(p, vec2(0.42, 0.0), vec2(0.07, 0.66), 0.02)), kGold);
    ink(acc, rounded(p, vec2(0.0, 0.14), vec2(0.13, 0.16), 0.04), c);
}
void pauseIcon(vec2 p, inout vec4 acc, vec3 c) {
    ink(acc, min(rounded(p, vec2(-0.3, 0.0), vec2(0.14, 0.58), 0.06),
                 rounded(p, vec2(0.3, 0.0), vec2(0.14, 0.58), 0.06)), c);
}
// The strike's number as dots in an arc over the blade.
void strikeIcon(vec2 p, int count, inout vec4 acc, vec3 c) {
    swordIcon(p * 1.12 + vec2(0.1, -0.1), acc, c);
    for (int i = 0; i < count; ++i) {
        float t = count == 1 ? 0.5 : float(i) / float(count - 1);
        vec2 at = vec2(-0.72 + 0.5 * t, 0.22 + 0.5 * t) + vec2(-0.08, 0.08) * sin(t * 3.14159);
        ink(acc, length(p - at) - 0.11, kGold);
    }
}
// The horse's sabre: a blade and the circle it sweeps.
void sabreIcon(vec2 p, inout vec4 acc, vec3 c) {
    float a = atan(p.y, p.x);
    ink(acc, max(abs(length(p) - 0.82) - 0.05, -sin(a + 0.6) - 0.2), c * 0.8);
    ink(acc, triangle(p, vec2(-0.95, -0.1), vec2(-0.62, -0.06), vec2(-0.82, 0.22)), c * 0.8);
    swordIcon(p * 1.35, acc, c);
}
// A round translucent button: a darker middle, a lighter rim.
vec4 buttonFace(vec2 p, vec4 c) {
    float r = length(p);
    vec4 acc = vec4(c.rgb * (0.75 + 0.35 * (1.0 - r)), c.a * cover(r - 0.97));
    float rim = cover(abs(r - 0.92) - 0.05);
    acc.rgb = mix(acc.rgb, min(c.rgb * 1.6 + 0.25, vec3(1.0)), rim);
    acc.a = max(acc.a, rim * min(c.a + 0.3, 1.0));
    return acc;
}
vec4 icon(int mode, vec4 c) {
    vec2 p = vec2(vUv.x * 2.0 - 1.0, 1.0 - vUv.y * 2.0);
    px = max(fwidth(p.x), 1e-4);
    vec2 q = vec2(p.x + p.y, p.y - p.x) * 0.7071;
    float r = length(p);
    float a = 0.0;
    vec4 acc = vec4(c.rgb, 0.0);
    if (mode == 6) {
        a = cover(r - 0.85);
        if (r > 0.55 && r < 0.68) c.rgb *= 0.7;
    } else if (mode == 7) {
        a = cover(min(length(p - vec2(0.0, -0.3)) - 0.6, rounded(p, vec2(0.0, 0.42), vec2(0.2, 0.32), 0.05)));
        float cork = cover(rounded(p, vec2(0.0, 0.8), vec2(0.26, 0.1), 0.04));
        c.rgb = mix(c.rgb, vec3(0.6, 0.42, 0.25), cork);
        c.rgb = mix(c.rgb, vec3(1.0), 0.5 * cover(length(p - vec2(-0.22, -0.12)) - 0.13));
        a = max(a, cork);
    } else if (mode == 8) {
        a = box(q, vec2(0.0, 0.0), vec2(0.8, 0.1));
        a = max(a, step(abs(q.y), (1.0 - q.x) * 0.75) * step(0.45, q.x));
        a = max(a, box(q, vec2(-0.75, 0.17), vec2(0.2, 0.08)) + box(q, vec2(-0.75, -0.17), vec2(0.2, 0.08)));
    } else if (mode == 13) {
        return buttonFace(p, c);
    } else if (mode == 26) {
        // The stick's knob: a lit dome.
        vec3 lit = c.rgb * (1.05 - 0.35 * length(p - vec2(-0.3, 0.35)));
        return vec4(lit, c.a * cover(r - 0.96));
    } else if (mode == 27) {
        // The stick's ring: a band and a faint floor inside it.
        float band = cover(abs(r - 0.9) - 0.06);
        return vec4(c.rgb, c.a * max(band, 0.35 * cover(r - 0.9)));
    } else if (mode == 19 || mode == 21) {
        // The weapon switch shows the weapon it gives, on its own round face.
        acc = buttonFace(p, vec4(0.1, 0.09, 0.08, 0.45));
        vec4 glyph = vec4(vec3(1.0), 0.0);
        vec2 g = (p - vec2(0.0, 0.12)) / 0.55;
        px /= 0.55;
        if (mode == 19) swordIcon(g, glyph, vec3(1.0)); else bowIcon(g, glyph, vec3(1.0));
        acc.rgb = mix(acc.rgb, glyph.rgb, glyph.a);
        acc.a = max(acc.a, glyph.a);
        return vec4(acc.rgb, acc.a * c.a);
    } else {
        if (mode == 9) swordIcon(p, acc, c.rgb);
        else if (mode == 10) bowIcon(p, acc, c.rgb);
        else if (mode == 11) aimIcon(p, acc, c.rgb);
        else if (mode == 14) shieldIcon(p, acc, c.rgb);
        else if (mode == 15) jumpIcon(p, acc, c.rgb);
        else if (mode == 16) runIcon(p, acc, c.rgb);
        else if (mode == 17) bagIcon(p, acc, c.rgb);
        else if (mode == 18) pauseIcon(p, acc, c.rgb);
        else if (mode >= 22 && mode <= 24) strikeIcon(p, mode - 20, acc, c.rgb);
        else if (mode == 25) sabreIcon(p, acc, c.rgb);
        return vec4(acc.rgb, acc.a * c.a);
    }
    c.a *= a;
    return c;
}
#endif
void main() {
    int mode = int(vMode);
    vec4 c = vColor;
#if defined(ICONS)
    c = icon(mode, c);
#elif defined(DRAWN)
    if (mode == 3) {
        c.a *= disc(1.0);
    } else if (mode == 4) {
        c.a *= disc(1.0) * (1.0 - disc(0.72));
    } else if (mode == 5) {
        c.a *= step(abs(vUv.x - 0.5), 0.5 * vUv.y);
    } else if (mode == 12) {
        float edge = min(min(vUv.x, 1.0 - vUv.x), min(vUv.y, 1.0 - vUv.y));
        c.a *= 1.0 - smoothstep(0.0, 0.1, edge);
    } else {
        // The recharge still to come, swept clockwise from the top over the round button.
        vec2 p = vec2(vUv.x * 2.0 - 1.0, 1.0 - vUv.y * 2.0);
        px = max(fwidth(p.x), 1e-4);
        float turn = atan(p.x, p.y) / 6.2831853;
        if (turn < 0.0) turn += 1.0;
        c.a *= step(turn, vMode - 64.0) * cover(length(p) - 0.97);
    }
#else
    vec4 picture = texture(uTexture, vUv);
    if (mode == 1) c *= picture;
    else if (mode == 2) c.a *= picture.r;
#endif
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

// The numbers are the contract with the fragment shader, which compares against the literals, so a
// change here needs the same change there. Order matters too: quad sends modes from kCircle up to
// the drawn-shape program, and the strike icons get their dots from mode - 20, so 22 draws two.
// Icon modes go only through bakedIcon. kSweep stands apart because a fraction is added to it.
enum Mode {
    kSolid = 0,
    kTextured = 1,
    kGlyph = 2,
    kCircle = 3,
    kRing = 4,
    kTriangle = 5,
    kCoin = 6,
    kPotion = 7,
    kArrow = 8,
    kSword = 9,
    kBow = 10,
    kAim = 11,
    kEdge = 12,
    kButton = 13,
    kShield = 14,
    kJump = 15,
    kRun = 16,
    kBag = 17,
    kPause = 18,
    kSwitchToSword = 19,
    kSwitchToBow = 21,
    kStrike2 = 22,
    kStrike3 = 23,
    kStrike4 = 24,
    kSabre = 25,
    kKnob = 26,
    kStick = 27,
    kSweep = 64
};
// How far in from a side the hit's glow reaches, as a share of the side across it: the 0.1 of its shader.
constexpr float kEdgeBand = 0.1f;

// The pictures drawn by the shader itself, by the sprite names the scenes give them.
constexpr std::pair<const char*, Mode> kGlyphs[] = {{"coin", kCoin},
                                                    {"potion", kPotion},
                                                    {"arrow", kArrow},
                                                    {"sword", kSword},
                                                    {"bow", kBow},
                                                    {"aim", kAim},
                                                    {"button", kButton},
                                                    {"shield", kShield},
                                                    {"jump", kJump},
                                                    {"run", kRun},
                                                    {"bag", kBag},
                                                    {"pause", kPause},
                                                    {"strike2", kStrike2},
                                                    {"strike3", kStrike3},
                                                    {"strike4", kStrike4},
                                                    {"sabre", kSabre},
                                                    {"knob", kKnob},
                                                    {"stick", kStick},
                                                    // the weapon switch's two faces
                                                    {"Swrd", kSwitchToSword},
                                                    {"BW", kSwitchToBow}};

// One corner as the vertex buffer holds it: nine floats, 36 bytes. The attribute offsets in Impl's
// constructor count these fields, so adding or reordering one means changing those as well.
struct Vertex {
    float x, y, u, v, r, g, b, a, mode;
};

// Side of the glyph atlas in texels. At one byte of coverage each that is 4 MB; the icons' picture
// of the same side holds four bytes a texel and takes 16 MB.
constexpr int kAtlasSize = 2048;
// The icons' picture, and the sizes an icon is drawn at into it: the next up from the size it is shown at.
constexpr int kIconAtlasSize = 2048;
// Must stay in ascending order, since bakedIcon takes the first size that is large enough and
// falls back on the last one for anything bigger.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 80, 96, 128, 160, 192, 256};

// Where a glyph or icon sits in its atlas, as texture coordinates with v0 at the picture's top
// edge. The pixel sizes and pen offsets are filled in for glyphs only; an icon's stay zero because
// it is stretched over its widget's rectangle.
struct AtlasSlot {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0, left = 0, top = 0;
};

// Scales the brightness and leaves the alpha alone, so a darkened widget is no more transparent
// than before.
Color tint(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Where a widget's turned ancestors, and its own rotation, carry a point of its unturned layout on the
// screen: screen = linear * point + shift.
struct Turn {
    // The columns are where the x and y unit vectors end up. The defaults make the identity, which
    // paint hands to the root canvases.
    Vec2 column0{1, 0}, column1{0, 1}, shift;

    // For points. Directions and the columns of another rotation go through applyLinear, which
    // leaves the shift out; adding it there would move them twice.
    Vec2 apply(Vec2 p) const { return column0 * p.x + column1 * p.y + shift; }
    Vec2 applyLinear(Vec2 v) const { return column0 * v.x + column1 * v.y; }

    // This turn after a rotation about `pivot`: the rotation's plane is the screen's, seen face on.
    Turn rotatedAbout(Vec2 pivot, Quat rotation) const {
        // Only the x and y of the rotated axes are kept, so a rotation out of the screen's plane
        // shows as a squash: 60 degrees about y halves the width.
        Vec3 x = rotation * Vec3{1, 0, 0}, y = rotation * Vec3{0, 1, 0};
        Vec2 turnedX{x.x, x.y}, turnedY{y.x, y.y};
        // Chosen so that the pivot maps to itself. For a quarter turn anticlockwise about (10, 0)
        // the shift is (10, -10), and the point (11, 0) goes to (0, 11) + (10, -10) = (10, 1), one
        // pixel above the pivot.
        Vec2 pivotShift = pivot - (turnedX * pivot.x + turnedY * pivot.y);
        // Composes with this turn on the outside: the point is rotated about the pivot in the
        // unturned layout first, then carried by the ancestors' turn. Swapping the two would swing
        // a child about the wrong point once its parent is turned.
        return {applyLinear(turnedX), applyLinear(turnedY), apply(pivotShift)};
    }
};

} // namespace

// Holds the GL objects, the caches and the open batch. The world and the shaper are kept by
// reference and must outlive it. The uniform locations are read in member initialisers, so each
// has to be declared after its program.
struct WidgetPainter::Impl {
    World& world;
    TextShaper& shaper;
    // GLSL wants the #version line before everything but comments and blank space, so kFragment
    // carries none and each variant puts its own version and define in front of it.
    GlProgram plain{kVertex, (std::string("#version 330 core\n") + kFragment).c_str()};
    GlProgram drawn{kVertex, (std::string("#version 330 core\n#define DRAWN\n") + kFragment).c_str()};
    GlProgram icons{kVertex, (std::string("#version 330 core\n#define ICONS\n") + kFragment).c_str()};
    int iconsScreen = icons.uniform("uScreen");
    // The icons as drawn once each, per colour, in cells of one picture.
    GLuint iconAtlas = 0, iconTarget = 0;
    // Keyed by mode, colour packed into eight bits a channel, and side in texels. The same icon in
    // another tint or alpha, such as its pressed look, therefore takes a cell of its own.
    std::map<std::tuple<int, uint32_t, int>, AtlasSlot> iconSlots;
    int iconShelfX = 0, iconShelfY = 0, iconShelfHeight = 0;
    int plainScreen = plain.uniform("uScreen"), drawnScreen = drawn.uniform("uScreen");
    bool batchDrawn = false; // which of the two the open batch is for
    GLuint vao = 0, vbo = 0;
    GLuint atlas = 0;
    // The next free place in the glyph atlas: shelves fill from left to right, each as high as its
    // tallest glyph, and a new shelf starts above the last one's height.
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    // Keyed by font index, pixel size and glyph id. Glyphs without ink are kept too, with a width
    // of zero, so they are not rendered again.
    std::map<std::tuple<int, int, uint32_t>, AtlasSlot> glyphs;
    struct Sprite {
        GLuint texture = 0;
        bool loaded = false;
    };
    // Keyed by sprite name. A file that could not be read stays here with texture 0, so it is
    // tried, and reported, only once.
    std::map<std::string, Sprite, std::less<>> sprites;
    // Blocks wrapped at a given width without shrinking, by text, pixel size and width in whole
    // pixels; used for paintLabel's text.
    std::map<std::tuple<std::string, int, int>, TextBlock> layouts;
    // A widget's text at the size that fits its box, by text, widget size, box and alignment.
    std::map<std::tuple<std::string, int, int, int, int>, FittedText> fitted;
    HudCues cues;
    // Queued triangles, all sharing batchTexture and batchDrawn. Whoever changes either of those
    // must flush first, or quads already queued would be drawn with the wrong texture or shader.
    std::vector<Vertex> batch;
    GLuint batchTexture = 0;
    // Set by paintTree before a widget's components are painted and applied by quad to all four
    // corners.
    Turn turn; // of the widget being painted

    // Needs a current GL context, as the programs above are already built by the time the body
    // runs. The vertex array remembers the buffer and the layout, so a draw later only has to bind
    // it and refill the buffer.
    Impl(World& w, TextShaper& s) : world(w), shaper(s) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
        for (GLuint i = 0; i < 4; ++i)
            glEnableVertexAttribArray(i);
        glBindVertexArray(0);

        glGenTextures(1, &atlas);
        glBindTexture(GL_TEXTURE_2D, atlas);
        // Starts the atlas at zero coverage, so the gaps left between glyphs are transparent.
        std::vector<uint8_t> empty(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     empty.data());
        // Glyphs are rasterised at the pixel size they are shown at, so nearest sampling keeps
        // them crisp and does not mix in ink from a neighbouring cell.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        batchTexture = atlas;
    }

    // Needs the same GL context as the constructor. The icon picture and its framebuffer exist
    // only once an icon has been baked.
    ~Impl() {
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        glDeleteTextures(1, &atlas);
        if (iconAtlas) glDeleteTextures(1, &iconAtlas);
        if (iconTarget) glDeleteFramebuffers(1, &iconTarget);
        for (auto& [name, sprite] : sprites)
            if (sprite.texture) glDeleteTextures(1, &sprite.texture);
    }

    // Draws the queued triangles in one call and empties the batch; does nothing when there are
    // none. It expects the vertex array bound by begin, and binds the program, texture and buffer
    // itself, so code that binds other textures in between does not disturb it.
    void flush() {
        if (batch.empty()) return;
        (batchDrawn ? drawn : plain).use();
        glBindTexture(GL_TEXTURE_2D, batchTexture);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // The whole buffer is specified anew each time, which lets the driver hand out fresh
        // storage instead of waiting for a draw that still reads the old one.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(Vertex)), batch.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size()));
        batch.clear();
    }

    // Queues a rectangle as two triangles, flushing first if it cannot join the open batch. The
    // rectangle is in the unturned layout, and `share` is a fraction added to the mode, which only
    // the recharge sweep uses.
    void quad(Rect r, float u0, float v0, float u1, float v1, Color c, Mode mode, GLuint texture,
              float share = 0) {
        // Plain and drawn shapes read no texture, so they join whatever batch is open: a few draws a frame.
        bool sampled = mode == kTextured || mode == kGlyph;
        // A solid quad leaves batchTexture alone, since its shader branch ignores the sampled
        // value. Only a textured or glyph quad with another texture ends the batch here.
        if (sampled && texture != batchTexture) {
            flush();
            batchTexture = texture;
        }
        // Runs after the texture check, so the flush above still goes out with the program its
        // quads were queued for.
        if (bool shape = mode >= kCircle; shape != batchDrawn) {
            flush();
            batchDrawn = shape;
        }
        // The shader takes the whole part as the mode and, for the sweep, the rest as its share:
        // 64.25 is mode 64 with a quarter left.
        auto m = static_cast<float>(mode) + share;
        // The corners are turned one by one because a turned rectangle no longer lies along the
        // axes and cannot be given by two of them.
        Vec2 low = turn.apply(r.min()), high = turn.apply(r.max());
        Vec2 lowRight = turn.apply({r.x + r.width, r.y}), highLeft = turn.apply({r.x, r.y + r.height});
        // v runs down the picture: v0 at the top edge.
        Vertex tl{highLeft.x, highLeft.y, u0, v0, c.r, c.g, c.b, c.a, m};
        Vertex tr{high.x, high.y, u1, v0, c.r, c.g, c.b, c.a, m};
        Vertex bl{low.x, low.y, u0, v1, c.r, c.g, c.b, c.a, m};
        Vertex br{lowRight.x, lowRight.y, u1, v1, c.r, c.g, c.b, c.a, m};
        for (const Vertex& v : {bl, br, tr, bl, tr, tl})
            batch.push_back(v);
    }

    // Returns the texture of a picture file, loading it on first use, or 0 when there is none to
    // show. The caller then draws a plain rectangle.
    GLuint sprite(const std::string& name) {
        auto it = sprites.find(name);
        if (it == sprites.end()) {
            Sprite s;
            s.loaded = true;
            auto path = world.options().contentDir / "sprites" / (name + ".png");
            int w = 0, h = 0, channels = 0;
            // Asks for four channels whatever the file has, which is what the GL_RGBA upload below
            // reads. Rows come top first, matching quad's v running down from the top edge.
            if (unsigned char* pixels = stbi_load(path.string().c_str(), &w, &h, &channels, 4)) {
                glGenTextures(1, &s.texture);
                glBindTexture(GL_TEXTURE_2D, s.texture);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                stbi_image_free(pixels);
            } else {
                // Drawing never writes the trace: a headless replay draws nothing.
                std::cerr << "no sprite " << path.string() << "; drawn as a plain rectangle\n";
            }
            it = sprites.emplace(name, s).first;
        }
        return it->second.texture;
    }

    // An icon in its colour at about the size it is shown, drawn into the icons' picture the first time it
    // is asked for: shown from there at one texel a pixel, it needs no smaller copies.
    const AtlasSlot& bakedIcon(Mode mode, Color c, Rect r) {
        // Rounds to the nearest of 256 steps, so 0.5 becomes 128. Colours that round alike share a
        // cell, and clamping keeps an overbright channel from spilling into its neighbour's bits.
        auto byte = [](float v) {
            return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        };
        // Starts from the largest size, which stands when the loop finds none big enough. A 40 by
        // 36 icon gets a side of 48; one 300 wide is baked at 256 and stretched.
        int side = kIconSizes[std::size(kIconSizes) - 1];
        for (int size : kIconSizes)
            if (size >= std::max(r.width, r.height)) {
                side = size;
                break;
            }
        auto key = std::make_tuple(static_cast<int>(mode),
                                   byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a), side);
        if (auto it = iconSlots.find(key); it != iconSlots.end()) return it->second;
        // Queued quads may point at cells that are about to be overwritten if the picture starts
        // over, so they are drawn while those cells still hold their icons.
        flush();
        if (!iconAtlas) {
            glGenTextures(1, &iconAtlas);
            glBindTexture(GL_TEXTURE_2D, iconAtlas);
            // The storage starts undefined, which is fine because a cell and its border are
            // cleared before anything is drawn there.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kIconAtlasSize, kIconAtlasSize, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
            // Linear, unlike the glyph atlas: a cell is usually somewhat larger than the widget
            // that shows it and has to be scaled down smoothly.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glGenFramebuffers(1, &iconTarget);
            glBindFramebuffer(GL_FRAMEBUFFER, iconTarget);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, iconAtlas, 0);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        // Shelves, as the glyphs' picture has, a texel apart so that no icon's edge reads its neighbour.
        if (iconShelfX + side + 2 > kIconAtlasSize) {
            // A cell takes its side plus two texels. At side 256 seven fit on a shelf, 7 * 258 =
            // 1806, and an eighth would reach 2064, past 2048, so it opens the next shelf.
            iconShelfX = 0;
            iconShelfY += iconShelfHeight + 2;
            iconShelfHeight = 0;
        }
        if (iconShelfY + side + 2 > kIconAtlasSize) {
            // A full picture starts over; what this frame already queued is drawn.
            iconSlots.clear();
            // Cells are not wiped here; each is cleared when it is given out again. Clearing the
            // map ends the life of slot references returned earlier.
            iconShelfX = iconShelfY = iconShelfHeight = 0;
        }
        // The icon sits one texel inside its cell, leaving a border on all four sides for linear
        // sampling to read.
        const int x = iconShelfX + 1, y = iconShelfY + 1;
        iconShelfX += side + 2;
        iconShelfHeight = std::max(iconShelfHeight, side);
        GLint framebuffer = 0, viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        // Baking needs a viewport of one cell. Without putting the old one back, the rest of the
        // frame would be squeezed into that cell.
        glGetIntegerv(GL_VIEWPORT, viewport);
        // Not drawn into while it is also the texture being read.
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, iconTarget);
        glViewport(x, y, side, side);
        // glClear ignores the viewport, so the scissor is what keeps it to this cell and its
        // border; without it the clear would wipe the icons baked earlier.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x - 1, y - 1, side + 2, side + 2);
        // Cleared to the ink's colour, so the smoothed edges blend towards it and not towards black.
        glClearColor(c.r, c.g, c.b, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        // The shader's colour and alpha must land in the cell unmixed. Blending here would
        // multiply the soft edges by their alpha once now and again when the icon is shown.
        glDisable(GL_BLEND);
        icons.use();
        const float cell = static_cast<float>(side), m = static_cast<float>(mode);
        // With the cell's side as the screen size, corners from 0 to side fill the viewport
        // exactly.
        glUniform2f(iconsScreen, cell, cell);
        // Built by hand and not through quad, which would apply the current widget's turn; that is
        // applied later, when the finished cell is shown.
        const Vertex bl{0, 0, 0, 1, c.r, c.g, c.b, c.a, m}, br{cell, 0, 1, 1, c.r, c.g, c.b, c.a, m},
            tr{cell, cell, 1, 0, c.r, c.g, c.b, c.a, m}, tl{0, cell, 0, 0, c.r, c.g, c.b, c.a, m};
        const Vertex corners[] = {bl, br, tr, bl, tr, tl};
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        // Back to the state begin set, which the remaining quads of the frame rely on.
        glEnable(GL_BLEND);
        const float size = static_cast<float>(kIconAtlasSize);
        // The cell's top row is its highest: v0 is the widget's top edge.
        AtlasSlot slot;
        // The first icon, at side 48, sits at x = y = 1: u runs from 1/2048 to 49/2048, and v0 is
        // 49/2048 because the framebuffer's rows go upwards.
        slot.u0 = static_cast<float>(x) / size;
        slot.u1 = static_cast<float>(x + side) / size;
        slot.v0 = static_cast<float>(y + side) / size;
        slot.v1 = static_cast<float>(y) / size;
        return iconSlots.emplace(key, slot).first->second;
    }

    // Finds or rasterises a glyph. The reference holds until the atlas next starts over, which any
    // later call may cause, so use or copy the slot before asking for another.
    const AtlasSlot& glyph(int font, int size, uint32_t id) {
        auto key = std::make_tuple(font, size, id);
        if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
        GlyphBitmap bitmap = shaper.render(font, size, id);
        // One texel is kept free after the glyph, to the right and above, so cells do not touch.
        // When the row is full the next shelf starts above its tallest glyph.
        if (shelfX + bitmap.width + 1 > kAtlasSize) {
            shelfX = 0;
            shelfY += shelfHeight + 1;
            shelfHeight = 0;
        }
        if (shelfY + bitmap.height + 1 > kAtlasSize) {
            // A full atlas starts over; what this frame already queued is drawn first.
            flush();
            // Older slots are forgotten because their texels will be overwritten; glyphs still in
            // use are rasterised again when next asked for.
            glyphs.clear();
            shelfX = shelfY = shelfHeight = 0;
        }
        AtlasSlot slot;
        slot.width = bitmap.width;
        slot.height = bitmap.height;
        slot.left = bitmap.left;
        slot.top = bitmap.top;
        // A space has no ink: it takes no room in the atlas, and its slot is stored with zero
        // extents for paintBlock to skip.
        if (bitmap.width > 0 && bitmap.height > 0) {
            flush();
            glBindTexture(GL_TEXTURE_2D, atlas);
            // Coverage rows are one byte a pixel with no padding. Under GL's default alignment of
            // 4, a glyph 13 wide would be read as 16 bytes a row and come out slanted.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX, shelfY, bitmap.width, bitmap.height, GL_RED,
                            GL_UNSIGNED_BYTE, bitmap.coverage.data());
            slot.u0 = float(shelfX) / kAtlasSize;
            slot.v0 = float(shelfY) / kAtlasSize;
            slot.u1 = float(shelfX + bitmap.width) / kAtlasSize;
            slot.v1 = float(shelfY + bitmap.height) / kAtlasSize;
            shelfX += bitmap.width + 1;
            shelfHeight = std::max(shelfHeight, bitmap.height);
        }
        return glyphs.emplace(key, slot).first->second;
    }

    // Whether the main mouse button or a touch still in progress is over the rectangle. Without an
    // input service nothing counts as pressed.
    bool pressedOver(Rect r) const {
        const Input* input = world.findService<Input>();
        if (!input) return false;
        if (input->getMouseButton(0) && r.contains(input->mousePosition())) return true;
        for (const Touch& t : input->touches())
            if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled && r.contains(t.position))
                return true;
        return false;
    }

    // The colour a widget is shown in, given the state of the Selectable on the same object.
    // Without one, or with a disabled one, the colour passes unchanged; not being interactable
    // wins over being pressed.
    Color look(const GameObject& object, Color c, Rect r) const {
        const Selectable* s = object.getComponent<Selectable>();
        if (!s || !s->enabled()) return c;
        // Pulls halfway to mid grey and halves the alpha: (1, 0.2, 0, 1) becomes (0.75, 0.35,
        // 0.25, 0.5).
        if (!s->interactable) return {c.r * 0.5f + 0.25f, c.g * 0.5f + 0.25f, c.b * 0.5f + 0.25f, c.a * 0.5f};
        if (pressedOver(r)) return tint(c, 0.7f);
        return c;
    }

    // Chooses how a sprite name is drawn. Names the shader draws are tested before files, so a PNG
    // bearing one of them is not loaded; an empty name gives a plain rectangle.
    void paintImage(const GameObject& object, const Image& image, Rect r) {
        if (image.color.a <= 0 || r.width <= 0 || r.height <= 0) return;
        Color c = look(object, image.color, r);
        float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
        // The fill cuts from the right. The quads below pass it as their right-hand u, so the
        // picture is cropped and not squeezed: a 200 wide bar at 0.25 shows 50 pixels and the
        // picture's first quarter.
        Rect shown{r.x, r.y, r.width * fill, r.height};
        if (shown.width <= 0) return;
        const std::string& name = image.sprite;
        if (name.empty()) return quad(shown, 0, 0, fill, 1, c, kSolid, batchTexture);
        if (name == "circle") return quad(shown, 0, 0, fill, 1, c, kCircle, batchTexture);
        if (name == "ring") return quad(shown, 0, 0, fill, 1, c, kRing, batchTexture);
        if (name == "triangle") return quad(shown, 0, 0, fill, 1, c, kTriangle, batchTexture);
        for (auto [glyph, mode] : kGlyphs)
            if (name == glyph) {
                const AtlasSlot& slot = bakedIcon(mode, c, r);
                // White, because the colour, pressed or disabled look included, is already in the
                // baked cell and would otherwise be multiplied in twice.
                return quad(r, slot.u0, slot.v0, slot.u1, slot.v1, {1, 1, 1, 1}, kTextured, iconAtlas);
            }
        if (name == "hurt") {
            // The cue's strength scales the glow, and at zero no strips are queued at all.
            c.a *= cues.hurt(world);
            if (c.a > 0) edgeGlow(r, c);
            return;
        }
        if (name == "recharge") {
            // Draws nothing when there is no recharge to show or none is left. The cap at 0.999
            // keeps the sum below 65, so its whole part stays the sweep's mode; a share of 0.25
            // covers the quarter from the top round to the right.
            if (auto left = cues.recharge(object); left && *left > 0)
                quad(r, 0, 0, 1, 1, c, static_cast<Mode>(kSweep), batchTexture, std::min(*left, 0.999f));
            return;
        }
        GLuint texture = sprite(name);
        if (!texture) return quad(shown, 0, 0, fill, 1, c, kSolid, batchTexture);
        quad(shown, 0, 0, fill, 1, c, kTextured, texture);
    }

    // The hit's glow is clear beyond a band along the edges: drawn as four strips, the screen's middle is
    // never shaded (a full-screen blend cost the software renderer a third of a fight's frame).
    void edgeGlow(Rect r, Color c) {
        const float band = kEdgeBand;
        // `v` runs down from the top edge, as the quad's.
        auto strip = [&](float u0, float v0, float u1, float v1) {
            // Turns the strip's v, which runs down, into y, which runs up. The strip keeps its u
            // and v within the whole rectangle, since the shader measures the distance to the
            // outer edges from them.
            Rect part{r.x + r.width * u0, r.y + r.height * (1 - v1), r.width * (u1 - u0),
                      r.height * (v1 - v0)};
            quad(part, u0, v0, u1, v1, c, kEdge, batchTexture);
        };
        // The top and bottom strips span the full width and the side strips only the height
        // between them, so the corners are not blended twice. On 800 by 600 that is two strips of
        // 800 by 60 and two of 80 by 480, 36 percent of the area.
        strip(0, 0, 1, band);
        strip(0, 1 - band, 1, 1);
        strip(0, band, band, 1 - band);
        strip(1 - band, band, 1, 1 - band);
    }

    void paintText(const GameObject& object, const Text& text, Rect r) {
        if (text.text().empty() || text.color.a <= 0) return;
        // The fitted size may be smaller than the widget's own, and the glyphs have to be
        // rasterised at that size, so shown.pixelSize is what goes on to paintBlock.
        const FittedText& shown = fittedText(text.text(), TextLayout::pixelSize(text), r, text.alignment);
        paintBlock(shown.block, shown.pixelSize, r, text.alignment, look(object, text.color, r));
    }

    // Caches the shrink-to-fit search, which may lay the text out several times. The reference
    // holds until the cache is next emptied, so use it before the next call.
    const FittedText& fittedText(const std::string& text, int size, Rect r, TextAlignment alignment) {
        auto key = std::make_tuple(text, size, static_cast<int>(r.width), static_cast<int>(r.height),
                                   static_cast<int>(alignment));
        auto it = fitted.find(key);
        if (it == fitted.end()) {
            // Text that keeps changing, such as a counter, adds an entry for each value; dropping
            // everything past 1024 bounds the memory, at the price of laying out the visible texts
            // again.
            if (fitted.size() > 1024) fitted.clear();
            it = fitted.emplace(key, TextLayout::fit(shaper, text, size, r, alignment)).first;
        }
        return it->second;
    }

    // Like fittedText but at a fixed size, with no height or alignment in the key, since wrapping
    // depends only on the width. The same limit and the same short-lived reference apply.
    const TextBlock& shaped(const std::string& text, int size, float width) {
        auto key = std::make_tuple(text, size, static_cast<int>(width));
        auto it = layouts.find(key);
        if (it == layouts.end()) {
            if (layouts.size() > 1024) layouts.clear();
            it = layouts.emplace(key, shaper.layout(text, size, width)).first;
        }
        return it->second;
    }

    // Wraps at the rectangle's width and draws at exactly the size given, even if the text
    // overflows the box.
    void paintString(const std::string& text, int size, Rect r, TextAlignment alignment, Color c) {
        paintBlock(shaped(text, size, r.width), size, r, alignment, c);
    }

    // `size` must be the one the block was laid out at, or the glyph pictures would not match
    // their advances.
    void paintBlock(const TextBlock& block, int size, Rect r, TextAlignment alignment, Color c) {
        for (const PlacedGlyph& p : TextLayout::place(block, r, alignment)) {
            const AtlasSlot& slot = glyph(p.glyph.font, size, p.glyph.glyph);
            if (slot.width == 0) continue;
            // From the pen position to the bitmap's lower-left corner: with the pen at y = 100, a
            // top of 12 and a height of 15, the box runs from 97 to 112, three pixels of it below
            // the baseline.
            Rect box{p.x + float(slot.left), p.y + float(slot.top - slot.height), float(slot.width),
                     float(slot.height)};
            quad(box, slot.u0, slot.v0, slot.u1, slot.v1, c, kGlyph, atlas);
        }
    }

    // Sets the state that the rest of the drawing counts on. Depth testing is off because widgets
    // are layered by paint order alone.
    void begin(int width, int height) {
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: half-transparent paint
        // over alpha 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // A uniform belongs to its program, so both need the screen size, and each must be in use
        // while it is set.
        for (auto [program, screen] : {std::pair{&plain, plainScreen}, std::pair{&drawn, drawnScreen}}) {
            program->use();
            glUniform2f(screen, float(width), float(height));
        }
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao);
        batchTexture = atlas;
    }

    void end() {
        // The last batch goes out first, while the vertex array and blending it needs are still in
        // place.
        flush();
        glBindVertexArray(0);
        glDisable(GL_BLEND);
    }

    // `parentTurn` carries the rotations of the widgets above; a widget turns itself and its children
    // about its own pivot.
    void paintTree(const GameObject& object, Turn parentTurn) {
        // An inactive object hides its whole subtree, as the walk does not go below it.
        if (!object.activeInHierarchy()) return;
        Turn own = parentTurn;
        if (const RectTransform* rt = object.getComponent<RectTransform>()) {
            Quat rotation = object.transform().localRotation();
            // The pivot is given in the unturned layout, which is the space rotatedAbout expects.
            // Objects without a RectTransform hand the parent's turn on unchanged.
            if (rotation != Quat::identity()) own = parentTurn.rotatedAbout(rt->screenPosition(), rotation);
            // Set before the components are painted, and they come before the children, whose own
            // calls overwrite it.
            turn = own;
            Rect r = rt->screenRect();
            // Components are painted in their order on the object, so a later one covers an
            // earlier one.
            for (const auto& c : object.components()) {
                if (!c->enabled()) continue;
                if (auto* image = dynamic_cast<const Image*>(c.get()))
                    paintImage(object, *image, r);
                else if (auto* text = dynamic_cast<const Text*>(c.get()))
                    paintText(object, *text, r);
            }
        }
        // Children come after their parent and in sibling order, so they lie on top of it.
        for (const GameObject* child : object.transform().children())
            paintTree(*child, own);
    }
};

// The GL context must already be current here, since Impl builds its programs and buffers at once.
WidgetPainter::WidgetPainter(World& world, TextShaper& shaper)
    : impl_(std::make_unique<Impl>(world, shaper)) {}

WidgetPainter::~WidgetPainter() = default;

// Whether an image of this name is drawn by the shaders and needs no PNG. It has to agree with the
// names paintImage handles before it calls sprite, so a new built-in shape belongs in both. An
// empty name gives false.
bool WidgetPainter::drawsItself(std::string_view sprite) {
    for (const char* shape : {"circle", "ring", "triangle", "hurt", "recharge"})
        if (sprite == shape) return true;
    return std::any_of(std::begin(kGlyphs), std::end(kGlyphs),
                       [&](const auto& g) { return sprite == g.first; });
}

// Draws the enabled outermost canvases, lowest sortOrder first, so the highest ends up on top.
// With no canvas to draw it returns before touching any GL state.
void WidgetPainter::paint(int width, int height) {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : impl_->world.findObjectsOfType<Canvas>()) {
        const GameObject* parent = canvas->gameObject().transform().parent();
        // A canvas inside another is drawn as part of the outer one.
        if (canvas->enabled() && !(parent && parent->getComponentInParent<Canvas>()))
            canvases.push_back(canvas);
    }
    if (canvases.empty()) return;
    // Stable, so canvases with equal sortOrder keep the order in which the world returned them and
    // do not swap places between frames.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });

    impl_->begin(width, height);
    for (const Canvas* canvas : canvases)
        impl_->paintTree(canvas->gameObject(), Turn{});
    impl_->end();
}

// Draws one text in the upper-left corner on a dark backing, in raw screen pixels with no canvas
// scale. It opens and closes its own frame, so it must not be called between another begin and
// end.
void WidgetPainter::paintLabel(const std::string& text, int width, int height) {
    if (text.empty()) return;
    constexpr int kSize = 16;
    constexpr float kMargin = 6;
    impl_->begin(width, height);
    // The turn still holds that of the last widget painted and would otherwise tilt the label.
    impl_->turn = Turn{};
    const TextBlock& block = impl_->shaped(text, kSize, float(width));
    // The margin goes on both sides of the text. A 100 by 20 block on a screen 600 high gets a
    // backing of 112 by 32 at y = 568, touching the top, and its text box starts at (6, 574).
    Rect backing{0, float(height) - block.height - 2 * kMargin, block.width + 2 * kMargin,
                 block.height + 2 * kMargin};
    impl_->quad(backing, 0, 0, 1, 1, {0, 0, 0, 0.6f}, kSolid, impl_->batchTexture);
    // One pixel wider than the block, because paintString wraps the text again at this width and
    // rounding must not push the last word onto a new line.
    Rect box{kMargin, backing.y + kMargin, block.width + 1, block.height};
    impl_->paintString(text, kSize, box, TextAlignment::UpperLeft, {1, 1, 1, 1});
    impl_->end();
}

} // namespace steppe
