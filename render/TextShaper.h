#pragma once

#include "platform/ui/FontFiles.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace steppe {

// One glyph placed on a line, in pixels, y up, from the line's left end on its baseline.
struct ShapedGlyph {
    uint32_t glyph = 0;   // the font's glyph id
    uint32_t cluster = 0; // byte offset of its first character in the shaped text
    int font = 0;         // index into TextShaper::fonts()
    float x = 0, y = 0;
    float advance = 0;
    // Ink box relative to (x, y); empty for spaces.
    float inkLeft = 0, inkRight = 0, inkBottom = 0, inkTop = 0;
};

// Glyphs in visual order, left to right.
struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    float width = 0; // the sum of the advances
    // The ink's left and right ends; letters such as the Nastaliq kaf reach past the advances.
    float inkLeft = 0, inkRight = 0;
    // Above and below the baseline, the font's own metrics widened to every glyph's ink.
    float ascent = 0;
    float descent = 0;
    bool rightToLeft = false; // the paragraph's base direction
    size_t textStart = 0;     // bytes of the laid-out text this line covers
    size_t textEnd = 0;
    float baseline = 0; // in a block: from the block's top down to this line's baseline
};

struct TextBlock {
    std::vector<ShapedLine> lines; // top to bottom
    float width = 0;
    float height = 0;
};

struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0; // from the pen position to the bitmap's upper-left corner, y up
    std::vector<uint8_t> coverage;
};

// Shapes UTF-8 text with HarfBuzz after splitting it into runs of one direction (FriBidi) and one font, so
// Arabic and Urdu join and run right to left while numbers and Latin words inside them keep their order.
// Arabic script goes to Noto Naskh, or to Noto Nastaliq when the text has letters only Urdu uses;
// everything else to Noto Sans with DejaVu Sans behind it.
class TextShaper {
public:
    explicit TextShaper(const FontFiles& files = FontFiles::installed());
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    // False when a font could not be opened; shaping then draws nothing for its script.
    bool ready() const;
    const std::vector<std::filesystem::path>& fonts() const;

    // One line, no wrapping; newlines are shaped as they are.
    ShapedLine shapeLine(std::string_view utf8, int pixelSize);
    // Paragraphs split at newlines and wrapped at spaces to `wrapWidth` pixels (0: no wrapping). Line
    // boxes follow the glyphs' real ink, so tall Nastaliq letters get the room they need.
    TextBlock layout(std::string_view utf8, int pixelSize, float wrapWidth = 0);
    // Distance between baselines for this font size when the glyphs ask for no more.
    float lineGap(int pixelSize) const;

    GlyphBitmap render(int font, int pixelSize, uint32_t glyph);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace steppe
