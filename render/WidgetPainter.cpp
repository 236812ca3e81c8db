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

// Compiled twice: plain quads (colour, picture, glyph) and drawn shapes. The software renderer runs every
// branch of a shader for every pixel, so the plain quads, most of the screen's, skip the shapes' sums.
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
float box(vec2 p, vec2 centre, vec2 extent) {
    vec2 d = abs(p - centre) - extent;
    return step(max(d.x, d.y), 0.0);
}
// The built-in glyphs, drawn in a square from -1 to 1 with y up: coin, potion, arrow, sword, bow, aim; the
// screen's edge for a hit; and a recharge's sweep (its share in the mode's fraction).
vec4 icon(int mode, vec4 c) {
    vec2 p = vec2(vUv.x * 2.0 - 1.0, 1.0 - vUv.y * 2.0);
    vec2 q = vec2(p.x + p.y, p.y - p.x) * 0.7071;
    float r = length(p);
    float a = 0.0;
    if (mode == 6) {
        a = step(r, 0.85);
        if (r > 0.55 && r < 0.68) c.rgb *= 0.7;
    } else if (mode == 7) {
        a = max(step(length(p - vec2(0.0, -0.3)), 0.6), box(p, vec2(0.0, 0.45), vec2(0.18, 0.3)));
        float cork = box(p, vec2(0.0, 0.8), vec2(0.26, 0.1));
        if (cork > 0.0) c.rgb = vec3(0.6, 0.42, 0.25);
        a = max(a, cork);
    } else if (mode == 8) {
        a = box(q, vec2(0.0, 0.0), vec2(0.8, 0.1));
        a = max(a, step(abs(q.y), (1.0 - q.x) * 0.75) * step(0.45, q.x));
        a = max(a, box(q, vec2(-0.75, 0.17), vec2(0.2, 0.08)) + box(q, vec2(-0.75, -0.17), vec2(0.2, 0.08)));
    } else if (mode == 9) {
        a = step(abs(q.y), 0.15 * clamp((1.0 - q.x) * 3.0, 0.0, 1.0)) * step(-0.35, q.x) * step(q.x, 1.0);
        float hilt = max(box(q, vec2(-0.42, 0.0), vec2(0.09, 0.4)), box(q, vec2(-0.62, 0.0), vec2(0.2, 0.09)));
        hilt = max(hilt, step(length(q - vec2(-0.86, 0.0)), 0.1));
        if (hilt > 0.0) c.rgb = vec3(0.75, 0.55, 0.2);
        a = max(a, hilt);
    } else if (mode == 10) {
        float arc = abs(length(p - vec2(-0.9, 0.0)) - 1.5);
        a = step(arc, 0.13) * step(abs(p.y), 0.9);
        a = max(a, box(p, vec2(0.3, 0.0), vec2(0.04, 0.9)));
    } else if (mode == 11) {
        a = step(abs(r - 0.72), 0.08);
        a = max(a, box(p, vec2(0.0, 0.0), vec2(0.05, 0.95)) * step(0.3, abs(p.y)));
        a = max(a, box(p, vec2(0.0, 0.0), vec2(0.95, 0.05)) * step(0.3, abs(p.x)));
        a = max(a, step(r, 0.09));
    } else if (mode == 12) {
        float edge = min(min(vUv.x, 1.0 - vUv.x), min(vUv.y, 1.0 - vUv.y));
        a = 1.0 - smoothstep(0.0, 0.1, edge);
    } else if (mode >= 20) {
        float turn = atan(p.x, p.y) / 6.2831853;
        if (turn < 0.0) turn += 1.0;
        a = step(turn, vMode - 20.0);
    }
    c.a *= a;
    return c;
}
void main() {
    int mode = int(vMode);
    vec4 c = vColor;
#ifdef DRAWN
    if (mode == 3) c.a *= disc(1.0);
    else if (mode == 4) c.a *= disc(1.0) * (1.0 - disc(0.72));
    else if (mode == 5) c.a *= step(abs(vUv.x - 0.5), 0.5 * vUv.y);
    else if (mode >= 6) c = icon(mode, c);
#else
    vec4 picture = texture(uTexture, vUv);
    if (mode == 1) c *= picture;
    else if (mode == 2) c.a *= picture.r;
#endif
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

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
    kSweep = 20
};
// How far in from a side the hit's glow reaches, as a share of the side across it: the 0.1 of its shader.
constexpr float kEdgeBand = 0.1f;

struct Vertex {
    float x, y, u, v, r, g, b, a, mode;
};

constexpr int kAtlasSize = 2048;

struct AtlasSlot {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0, left = 0, top = 0;
};

Color tint(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Where a widget's turned ancestors, and its own rotation, carry a point of its unturned layout on the
// screen: screen = linear * point + shift.
struct Turn {
    Vec2 column0{1, 0}, column1{0, 1}, shift;

    Vec2 apply(Vec2 p) const { return column0 * p.x + column1 * p.y + shift; }
    Vec2 applyLinear(Vec2 v) const { return column0 * v.x + column1 * v.y; }

    // This turn after a rotation about `pivot`: the rotation's plane is the screen's, seen face on.
    Turn rotatedAbout(Vec2 pivot, Quat rotation) const {
        Vec3 x = rotation * Vec3{1, 0, 0}, y = rotation * Vec3{0, 1, 0};
        Vec2 turnedX{x.x, x.y}, turnedY{y.x, y.y};
        Vec2 pivotShift = pivot - (turnedX * pivot.x + turnedY * pivot.y);
        return {applyLinear(turnedX), applyLinear(turnedY), apply(pivotShift)};
    }
};

} // namespace

struct WidgetPainter::Impl {
    World& world;
    TextShaper& shaper;
    GlProgram plain{kVertex, (std::string("#version 330 core\n") + kFragment).c_str()};
    GlProgram drawn{kVertex, (std::string("#version 330 core\n#define DRAWN\n") + kFragment).c_str()};
    int plainScreen = plain.uniform("uScreen"), drawnScreen = drawn.uniform("uScreen");
    bool batchDrawn = false; // which of the two the open batch is for
    GLuint vao = 0, vbo = 0;
    GLuint atlas = 0;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    std::map<std::tuple<int, int, uint32_t>, AtlasSlot> glyphs;
    struct Sprite {
        GLuint texture = 0;
        bool loaded = false;
    };
    std::map<std::string, Sprite, std::less<>> sprites;
    std::map<std::tuple<std::string, int, int>, TextBlock> layouts;
    // A widget's text at the size that fits its box, by text, widget size, box and alignment.
    std::map<std::tuple<std::string, int, int, int, int>, FittedText> fitted;
    HudCues cues;
    std::vector<Vertex> batch;
    GLuint batchTexture = 0;
    Turn turn; // of the widget being painted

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
        std::vector<uint8_t> empty(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     empty.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        batchTexture = atlas;
    }

    ~Impl() {
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        glDeleteTextures(1, &atlas);
        for (auto& [name, sprite] : sprites)
            if (sprite.texture) glDeleteTextures(1, &sprite.texture);
    }

    void flush() {
        if (batch.empty()) return;
        (batchDrawn ? drawn : plain).use();
        glBindTexture(GL_TEXTURE_2D, batchTexture);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(Vertex)), batch.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size()));
        batch.clear();
    }

    void quad(Rect r, float u0, float v0, float u1, float v1, Color c, Mode mode, GLuint texture,
              float share = 0) {
        // Plain and drawn shapes read no texture, so they join whatever batch is open: a few draws a frame.
        bool sampled = mode == kTextured || mode == kGlyph;
        if (sampled && texture != batchTexture) {
            flush();
            batchTexture = texture;
        }
        if (bool shape = mode >= kCircle; shape != batchDrawn) {
            flush();
            batchDrawn = shape;
        }
        auto m = static_cast<float>(mode) + share;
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

    GLuint sprite(const std::string& name) {
        auto it = sprites.find(name);
        if (it == sprites.end()) {
            Sprite s;
            s.loaded = true;
            auto path = world.options().contentDir / "sprites" / (name + ".png");
            int w = 0, h = 0, channels = 0;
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

    const AtlasSlot& glyph(int font, int size, uint32_t id) {
        auto key = std::make_tuple(font, size, id);
        if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
        GlyphBitmap bitmap = shaper.render(font, size, id);
        if (shelfX + bitmap.width + 1 > kAtlasSize) {
            shelfX = 0;
            shelfY += shelfHeight + 1;
            shelfHeight = 0;
        }
        if (shelfY + bitmap.height + 1 > kAtlasSize) {
            // A full atlas starts over; what this frame already queued is drawn first.
            flush();
            glyphs.clear();
            shelfX = shelfY = shelfHeight = 0;
        }
        AtlasSlot slot;
        slot.width = bitmap.width;
        slot.height = bitmap.height;
        slot.left = bitmap.left;
        slot.top = bitmap.top;
        if (bitmap.width > 0 && bitmap.height > 0) {
            flush();
            glBindTexture(GL_TEXTURE_2D, atlas);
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

    bool pressedOver(Rect r) const {
        const Input* input = world.findService<Input>();
        if (!input) return false;
        if (input->getMouseButton(0) && r.contains(input->mousePosition())) return true;
        for (const Touch& t : input->touches())
            if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled && r.contains(t.position))
                return true;
        return false;
    }

    Color look(const GameObject& object, Color c, Rect r) const {
        const Selectable* s = object.getComponent<Selectable>();
        if (!s || !s->enabled()) return c;
        if (!s->interactable) return {c.r * 0.5f + 0.25f, c.g * 0.5f + 0.25f, c.b * 0.5f + 0.25f, c.a * 0.5f};
        if (pressedOver(r)) return tint(c, 0.7f);
        return c;
    }

    void paintImage(const GameObject& object, const Image& image, Rect r) {
        if (image.color.a <= 0 || r.width <= 0 || r.height <= 0) return;
        Color c = look(object, image.color, r);
        float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
        Rect shown{r.x, r.y, r.width * fill, r.height};
        if (shown.width <= 0) return;
        const std::string& name = image.sprite;
        if (name.empty()) return quad(shown, 0, 0, fill, 1, c, kSolid, batchTexture);
        if (name == "circle") return quad(shown, 0, 0, fill, 1, c, kCircle, batchTexture);
        if (name == "ring") return quad(shown, 0, 0, fill, 1, c, kRing, batchTexture);
        if (name == "triangle") return quad(shown, 0, 0, fill, 1, c, kTriangle, batchTexture);
        for (auto [glyph, mode] : {std::pair{"coin", kCoin},
                                   {"potion", kPotion},
                                   {"arrow", kArrow},
                                   {"sword", kSword},
                                   {"bow", kBow},
                                   // the weapon switch's two faces
                                   {"Swrd", kSword},
                                   {"BW", kBow},
                                   {"aim", kAim}})
            if (name == glyph) return quad(r, 0, 0, 1, 1, c, mode, batchTexture);
        if (name == "hurt") {
            c.a *= cues.hurt(world);
            if (c.a > 0) edgeGlow(r, c);
            return;
        }
        if (name == "recharge") {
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
            Rect part{r.x + r.width * u0, r.y + r.height * (1 - v1), r.width * (u1 - u0),
                      r.height * (v1 - v0)};
            quad(part, u0, v0, u1, v1, c, kEdge, batchTexture);
        };
        strip(0, 0, 1, band);
        strip(0, 1 - band, 1, 1);
        strip(0, band, band, 1 - band);
        strip(1 - band, band, 1, 1 - band);
    }

    void paintText(const GameObject& object, const Text& text, Rect r) {
        if (text.text().empty() || text.color.a <= 0) return;
        const FittedText& shown = fittedText(text.text(), TextLayout::pixelSize(text), r, text.alignment);
        paintBlock(shown.block, shown.pixelSize, r, text.alignment, look(object, text.color, r));
    }

    const FittedText& fittedText(const std::string& text, int size, Rect r, TextAlignment alignment) {
        auto key = std::make_tuple(text, size, static_cast<int>(r.width), static_cast<int>(r.height),
                                   static_cast<int>(alignment));
        auto it = fitted.find(key);
        if (it == fitted.end()) {
            if (fitted.size() > 1024) fitted.clear();
            it = fitted.emplace(key, TextLayout::fit(shaper, text, size, r, alignment)).first;
        }
        return it->second;
    }

    const TextBlock& shaped(const std::string& text, int size, float width) {
        auto key = std::make_tuple(text, size, static_cast<int>(width));
        auto it = layouts.find(key);
        if (it == layouts.end()) {
            if (layouts.size() > 1024) layouts.clear();
            it = layouts.emplace(key, shaper.layout(text, size, width)).first;
        }
        return it->second;
    }

    void paintString(const std::string& text, int size, Rect r, TextAlignment alignment, Color c) {
        paintBlock(shaped(text, size, r.width), size, r, alignment, c);
    }

    void paintBlock(const TextBlock& block, int size, Rect r, TextAlignment alignment, Color c) {
        for (const PlacedGlyph& p : TextLayout::place(block, r, alignment)) {
            const AtlasSlot& slot = glyph(p.glyph.font, size, p.glyph.glyph);
            if (slot.width == 0) continue;
            Rect box{p.x + float(slot.left), p.y + float(slot.top - slot.height), float(slot.width),
                     float(slot.height)};
            quad(box, slot.u0, slot.v0, slot.u1, slot.v1, c, kGlyph, atlas);
        }
    }

    void begin(int width, int height) {
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (auto [program, screen] : {std::pair{&plain, plainScreen}, std::pair{&drawn, drawnScreen}}) {
            program->use();
            glUniform2f(screen, float(width), float(height));
        }
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao);
        batchTexture = atlas;
    }

    void end() {
        flush();
        glBindVertexArray(0);
        glDisable(GL_BLEND);
    }

    // `parentTurn` carries the rotations of the widgets above; a widget turns itself and its children
    // about its own pivot.
    void paintTree(const GameObject& object, Turn parentTurn) {
        if (!object.activeInHierarchy()) return;
        Turn own = parentTurn;
        if (const RectTransform* rt = object.getComponent<RectTransform>()) {
            Quat rotation = object.transform().localRotation();
            if (rotation != Quat::identity()) own = parentTurn.rotatedAbout(rt->screenPosition(), rotation);
            turn = own;
            Rect r = rt->screenRect();
            for (const auto& c : object.components()) {
                if (!c->enabled()) continue;
                if (auto* image = dynamic_cast<const Image*>(c.get()))
                    paintImage(object, *image, r);
                else if (auto* text = dynamic_cast<const Text*>(c.get()))
                    paintText(object, *text, r);
            }
        }
        for (const GameObject* child : object.transform().children())
            paintTree(*child, own);
    }
};

bool WidgetPainter::drawsItself(std::string_view sprite) {
    constexpr std::string_view drawn[] = {"circle", "ring", "triangle", "coin", "potion", "arrow",   "sword",
                                          "bow",    "Swrd", "BW",       "aim",  "hurt",   "recharge"};
    return std::find(std::begin(drawn), std::end(drawn), sprite) != std::end(drawn);
}

WidgetPainter::WidgetPainter(World& world, TextShaper& shaper)
    : impl_(std::make_unique<Impl>(world, shaper)) {}

WidgetPainter::~WidgetPainter() = default;

void WidgetPainter::paint(int width, int height) {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : impl_->world.findObjectsOfType<Canvas>()) {
        const GameObject* parent = canvas->gameObject().transform().parent();
        // A canvas inside another is drawn as part of the outer one.
        if (canvas->enabled() && !(parent && parent->getComponentInParent<Canvas>()))
            canvases.push_back(canvas);
    }
    if (canvases.empty()) return;
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });

    impl_->begin(width, height);
    for (const Canvas* canvas : canvases)
        impl_->paintTree(canvas->gameObject(), Turn{});
    impl_->end();
}

void WidgetPainter::paintLabel(const std::string& text, int width, int height) {
    if (text.empty()) return;
    constexpr int kSize = 16;
    constexpr float kMargin = 6;
    impl_->begin(width, height);
    impl_->turn = Turn{};
    const TextBlock& block = impl_->shaped(text, kSize, float(width));
    Rect backing{0, float(height) - block.height - 2 * kMargin, block.width + 2 * kMargin,
                 block.height + 2 * kMargin};
    impl_->quad(backing, 0, 0, 1, 1, {0, 0, 0, 0.6f}, kSolid, impl_->batchTexture);
    Rect box{kMargin, backing.y + kMargin, block.width + 1, block.height};
    impl_->paintString(text, kSize, box, TextAlignment::UpperLeft, {1, 1, 1, 1});
    impl_->end();
}

} // namespace steppe
