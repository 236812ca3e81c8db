/*
 * Works out a text widget's font size in screen pixels and places shaped lines in its box, turning
 * the shaper's downward baselines into positions with y up.
 */
#include "render/TextLayout.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace steppe {

int TextLayout::pixelSize(const Text& text) {
    float scale = 1;
    if (const Canvas* canvas = text.gameObject().getComponentInParent<Canvas>())
        scale = canvas->currentScaleFactor();
    return std::max(1, static_cast<int>(std::lround(text.fontSize * scale)));
}

// The alignment values must run row by row, so 4 is column 1, row 1. For ink from -2 to 41 centred
// in a box 100 wide, `left` is (100 - 43) / 2 + 2 = 30.5, leaving 28.5 on both sides before
// rounding.
std::vector<PlacedGlyph> TextLayout::place(const TextBlock& block, Rect box, TextAlignment alignment) {
    int index = static_cast<int>(alignment);
    int column = index % 3; // left, centre, right
    int row = index / 3;    // upper, middle, lower
    float top = box.y + box.height;
    if (row == 1) top -= (box.height - block.height) / 2;
    if (row == 2) top = box.y + block.height;
    std::vector<PlacedGlyph> placed;
    for (const ShapedLine& line : block.lines) {
        int lineColumn = column == 0 && line.rightToLeft ? 2 : column;
        // Aligned by whatever reaches further, the advances or the ink, so overhanging letters stay inside.
        float low = std::min(0.0f, line.inkLeft), high = std::max(line.width, line.inkRight);
        float left = box.x - low;
        if (lineColumn == 1) left = box.x + (box.width - (high - low)) / 2 - low;
        if (lineColumn == 2) left = box.x + box.width - high;
        // Whole pixels keep the glyph bitmaps sharp.
        float originX = std::round(left);
        // `line.baseline` is measured down from the block's top.
        float baseline = std::round(top - line.baseline);
        for (const ShapedGlyph& g : line.glyphs)
            placed.push_back({g, originX + g.x, baseline + g.y});
    }
    return placed;
}

} // namespace steppe
