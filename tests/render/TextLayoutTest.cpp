#include "render/TextLayout.h"
#include "render/TextShaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace steppe;

namespace {

TextShaper& shaper() {
    static TextShaper shared;
    return shared;
}

// The ink's left and right ends of placed glyphs.
std::pair<float, float> inkSpan(const std::vector<PlacedGlyph>& placed) {
    float left = 1e9f, right = -1e9f;
    for (const PlacedGlyph& p : placed) {
        if (p.glyph.inkRight <= p.glyph.inkLeft) continue;
        left = std::min(left, p.x + p.glyph.inkLeft);
        right = std::max(right, p.x + p.glyph.inkRight);
    }
    return {left, right};
}

// A right-to-left line takes its alignment from the other side of its box; a left-to-right one keeps it, and
// centred stays centred.
TEST(TextLayout, RightToLeftLinesMirrorTheirAlignmentInsideTheBox) {
    if (!shaper().ready()) GTEST_SKIP() << "the fonts are not installed";
    const Rect box{100, 100, 400, 60};
    struct Case {
        const char* text;
        TextAlignment alignment;
        const char* side; // where the ink ends up: "left", "right" or "centre"
    };
    const Case cases[] = {
        {"Volume", TextAlignment::MiddleLeft, "left"},
        {"Volume", TextAlignment::MiddleRight, "right"},
        {"مستوى الصوت", TextAlignment::MiddleLeft, "right"},
        {"مستوى الصوت", TextAlignment::MiddleRight, "left"},
        {"آواز", TextAlignment::UpperRight, "left"},
        {"آواز", TextAlignment::LowerLeft, "right"},
        {"مستوى الصوت", TextAlignment::MiddleCenter, "centre"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(static_cast<int>(c.alignment)));
        auto [left, right] =
            inkSpan(TextLayout::place(shaper().layout(c.text, 24, box.width), box, c.alignment));
        std::string side = std::abs((left + right) / 2 - box.center().x) < 3 ? "centre"
                           : left - box.x < box.x + box.width - right        ? "left"
                                                                             : "right";
        EXPECT_EQ(side, c.side) << left << " .. " << right;
        EXPECT_GE(left, box.x - 1);
        EXPECT_LE(right, box.x + box.width + 1);
    }
}

// A text keeps its size where it fits, shrinks where it does not, and stops shrinking at the smallest share.
TEST(TextLayout, AFittedTextShrinksOnlyAsFarAsItMust) {
    if (!shaper().ready()) GTEST_SKIP() << "the fonts are not installed";
    struct Case {
        const char* text;
        Rect box;
        bool shrinks;
        bool fits;
    };
    const Case cases[] = {
        {"Play", {0, 0, 300, 80}, false, true},
        {"Inventario", {0, 0, 150, 50}, true, true},       // one word wider than the box
        {"کھیلیں", {0, 0, 300, 50}, true, true},           // Nastaliq taller than the box
        {"Чувствительность", {0, 0, 40, 50}, true, false}, // even 60 % overflows: the widget must grow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FittedText fitted = TextLayout::fit(shaper(), c.text, 32, c.box, TextAlignment::MiddleCenter);
        EXPECT_EQ(fitted.pixelSize < 32, c.shrinks) << fitted.pixelSize;
        EXPECT_EQ(fitted.fits, c.fits);
        EXPECT_GE(fitted.pixelSize, 20) << "never below 60 % of 32";
        EXPECT_EQ(fitted.fits, TextLayout::fits(fitted.block, c.box, TextAlignment::MiddleCenter));
        if (c.fits && c.shrinks) {
            // One pixel larger would not fit: it shrank no further than it had to.
            TextBlock larger = shaper().layout(c.text, fitted.pixelSize + 1, c.box.width);
            EXPECT_FALSE(TextLayout::fits(larger, c.box, TextAlignment::MiddleCenter));
        }
    }
}

} // namespace
