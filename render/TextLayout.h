#pragma once

#include "platform/ui/Rect.h"
#include "platform/ui/TextAlignment.h"
#include "render/TextShaper.h"

#include <vector>

namespace steppe {

class Text;

// A shaped glyph at its pen position on the screen (pixels, y up).
struct PlacedGlyph {
    ShapedGlyph glyph;
    float x = 0, y = 0;
};

// Where a text widget's glyphs land in its rectangle, shared by the painter and by tests that look for
// them in a screenshot.
class TextLayout {
public:
    // Screen pixels of the widget's font size under its canvas's scale.
    static int pixelSize(const Text& text);
    // Lines are aligned by their ink as well as their advances, so no letter reaches out of the box.
    // A right-to-left paragraph aligned "left" starts at the right edge instead: the side it reads from.
    static std::vector<PlacedGlyph> place(const TextBlock& block, Rect box, TextAlignment alignment);
};

} // namespace steppe
