#include "render/TextLayout.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace steppe {

namespace {

// A line's left end and baseline in the box, in whole pixels so the glyph bitmaps stay sharp.
struct LineOrigin {
    float x = 0, baseline = 0;
    float low = 0, high = 0; // the line's reach from x: advances or ink, whichever is further
};

float blockTop(const TextBlock& block, Rect box, TextAlignment alignment) {
    int row = static_cast<int>(alignment) / 3; // upper, middle, lower
    float top = box.y + box.height;
    if (row == 1) top -= (box.height - block.height) / 2;
    if (row == 2) top = box.y + block.height;
    return top;
}

LineOrigin lineOrigin(const ShapedLine& line, float top, Rect box, TextAlignment alignment) {
    int column = static_cast<int>(alignment) % 3; // left, centre, right
    if (line.rightToLeft) column = 2 - column;
    LineOrigin origin;
    origin.low = std::min(0.0f, line.inkLeft);
    origin.high = std::max(line.width, line.inkRight);
    float left = box.x - origin.low;
    if (column == 1) left = box.x + (box.width - (origin.high - origin.low)) / 2 - origin.low;
    if (column == 2) left = box.x + box.width - origin.high;
    origin.x = std::round(left);
    origin.baseline = std::round(top - line.baseline);
    return origin;
}

} // namespace

int TextLayout::pixelSize(const Text& text) {
    float scale = 1;
    if (const Canvas* canvas = text.gameObject().getComponentInParent<Canvas>())
        scale = canvas->currentScaleFactor();
    return std::max(1, static_cast<int>(std::lround(text.fontSize * scale)));
}

std::vector<PlacedGlyph> TextLayout::place(const TextBlock& block, Rect box, TextAlignment alignment) {
    float top = blockTop(block, box, alignment);
    std::vector<PlacedGlyph> placed;
    for (const ShapedLine& line : block.lines) {
        LineOrigin origin = lineOrigin(line, top, box, alignment);
        for (const ShapedGlyph& g : line.glyphs)
            placed.push_back({g, origin.x + g.x, origin.baseline + g.y});
    }
    return placed;
}

bool TextLayout::fits(const TextBlock& block, Rect box, TextAlignment alignment) {
    // Whole-pixel rounding may push a line half a pixel out; that is no clipping.
    constexpr float kSlack = 1;
    float top = blockTop(block, box, alignment);
    for (const ShapedLine& line : block.lines) {
        LineOrigin origin = lineOrigin(line, top, box, alignment);
        if (origin.x + origin.low < box.x - kSlack) return false;
        if (origin.x + origin.high > box.x + box.width + kSlack) return false;
        // The letters' own ink, not the font's line box: Nastaliq's line box is far taller than its words.
        for (const ShapedGlyph& g : line.glyphs) {
            if (g.inkRight <= g.inkLeft) continue;
            if (origin.baseline + g.y + g.inkTop > box.y + box.height + kSlack) return false;
            if (origin.baseline + g.y + g.inkBottom < box.y - kSlack) return false;
        }
    }
    return true;
}

FittedText TextLayout::fit(TextShaper& shaper, std::string_view text, int pixelSize, Rect box,
                           TextAlignment alignment) {
    int smallest = std::max(1, static_cast<int>(std::ceil(static_cast<float>(pixelSize) * kSmallestShare)));
    FittedText fitted;
    for (int size = pixelSize; size >= smallest; --size) {
        fitted.pixelSize = size;
        fitted.block = shaper.layout(text, size, box.width);
        fitted.fits = fits(fitted.block, box, alignment);
        if (fitted.fits) break;
    }
    return fitted;
}

} // namespace steppe
