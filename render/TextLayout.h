#pragma once

#include "platform/ui/Rect.h"
#include "platform/ui/TextAlignment.h"
#include "render/TextShaper.h"

#include <string_view>
#include <vector>

namespace steppe {

class Text;

// A shaped glyph at its pen position on the screen (pixels, y up).
struct PlacedGlyph {
    ShapedGlyph glyph;
    float x = 0, y = 0;
};

// A text laid out at the size it is drawn at, which may be below the widget's own.
struct FittedText {
    int pixelSize = 0;
    TextBlock block;
    bool fits = false; // false when even the smallest size allowed overflows the box
};

// Where a text widget's glyphs land in its rectangle, shared by the painter and by tests that look for
// them in a screenshot.
class TextLayout {
public:
    // A text shrinks to fit its box, but never below this share of its size: past it a label is too small
    // to read, and the widget has to grow instead.
    static constexpr float kSmallestShare = 0.6f;

    // Screen pixels of the widget's font size under its canvas's scale.
    static int pixelSize(const Text& text);
    // Lines are aligned by their ink as well as their advances, so no letter reaches out of the box.
    // A right-to-left paragraph mirrors its alignment: "left" starts at the right edge, the side it reads
    // from, and "right" ends at the left one.
    static std::vector<PlacedGlyph> place(const TextBlock& block, Rect box, TextAlignment alignment);
    // Whether every placed line's reach and its letters' ink stay inside the box.
    static bool fits(const TextBlock& block, Rect box, TextAlignment alignment);
    // The text wrapped to the box at the widget's size, or at the largest smaller one that fits.
    static FittedText fit(TextShaper& shaper, std::string_view text, int pixelSize, Rect box,
                          TextAlignment alignment);
};

} // namespace steppe
