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
        float left = box.x;
        if (lineColumn == 1) left += (box.width - line.width) / 2;
        if (lineColumn == 2) left += box.width - line.width;
        // Whole pixels keep the glyph bitmaps sharp.
        float originX = std::round(left);
        float baseline = std::round(top - line.baseline);
        for (const ShapedGlyph& g : line.glyphs)
            placed.push_back({g, originX + g.x, baseline + g.y});
    }
    return placed;
}

} // namespace steppe
