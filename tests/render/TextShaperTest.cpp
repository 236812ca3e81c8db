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

const ShapedGlyph& glyphOfCluster(const ShapedLine& line, uint32_t cluster) {
    auto it = std::find_if(line.glyphs.begin(), line.glyphs.end(),
                           [&](const ShapedGlyph& g) { return g.cluster == cluster; });
    EXPECT_NE(it, line.glyphs.end()) << "no glyph for byte " << cluster;
    return it == line.glyphs.end() ? line.glyphs.front() : *it;
}

struct RightToLeftCase {
    const char* language;
    std::string text;
    std::string firstLetter; // alone, it takes its isolated form
    int font;                // the font the script goes to
};

class RightToLeft : public ::testing::TestWithParam<RightToLeftCase> {};

} // namespace

TEST(TextShaper, FindsTheDebianFonts) {
    ASSERT_TRUE(shaper().ready()) << "fonts-noto-core and fonts-dejavu-core must be installed";
}

TEST_P(RightToLeft, RunsRightToLeftWithJoinedForms) {
    const RightToLeftCase& c = GetParam();
    ShapedLine line = shaper().shapeLine(c.text, 40);
    ASSERT_FALSE(line.glyphs.empty());
    EXPECT_TRUE(line.rightToLeft);
    for (const ShapedGlyph& g : line.glyphs) {
        EXPECT_NE(g.glyph, 0u) << "missing glyph at byte " << g.cluster;
        EXPECT_EQ(g.font, c.font);
    }
    // Visual order is the reverse of reading order: the first letter stands at the right end.
    for (size_t i = 1; i < line.glyphs.size(); ++i)
        EXPECT_GE(line.glyphs[i - 1].cluster, line.glyphs[i].cluster) << "glyph " << i;
    const ShapedGlyph& first = glyphOfCluster(line, 0);
    for (const ShapedGlyph& g : line.glyphs)
        EXPECT_LE(g.x, first.x);
    // Joined to the letter after it, the first letter is not drawn in its isolated form.
    ShapedLine alone = shaper().shapeLine(c.firstLetter, 40);
    ASSERT_EQ(alone.glyphs.size(), 1u);
    EXPECT_NE(first.glyph, alone.glyphs[0].glyph);
}

INSTANTIATE_TEST_SUITE_P(Languages, RightToLeft,
                         ::testing::Values(RightToLeftCase{"Arabic", "مرحبا بالعالم", "م", 2},
                                           RightToLeftCase{"Urdu", "کھیل شروع کریں", "ک", 3}),
                         [](const auto& info) { return std::string(info.param.language); });

TEST(TextShaper, NumbersAndLatinWordsInsideArabicKeepTheirOrder) {
    // Bytes: the Arabic word, a space, "12" at 15, " من " and "Steppe" at 23.
    const std::string text = "المستوى 12 من Steppe";
    ShapedLine line = shaper().shapeLine(text, 24);
    ASSERT_TRUE(line.rightToLeft);
    const size_t one = text.find("12"), steppe = text.find("Steppe");
    EXPECT_LT(glyphOfCluster(line, uint32_t(one)).x, glyphOfCluster(line, uint32_t(one + 1)).x);
    EXPECT_LT(glyphOfCluster(line, uint32_t(steppe)).x, glyphOfCluster(line, uint32_t(steppe + 1)).x);
    // Read right to left: the Arabic word, then 12, then the other Arabic word, then Steppe on the left.
    EXPECT_GT(glyphOfCluster(line, 0).x, glyphOfCluster(line, uint32_t(one)).x);
    EXPECT_GT(glyphOfCluster(line, uint32_t(one)).x, glyphOfCluster(line, uint32_t(steppe)).x);
    EXPECT_EQ(glyphOfCluster(line, uint32_t(steppe)).font, 0);

    // The same words in a left-to-right sentence run the other way round.
    const std::string latin = "Steppe 12 مرحبا";
    ShapedLine ltr = shaper().shapeLine(latin, 24);
    EXPECT_FALSE(ltr.rightToLeft);
    EXPECT_LT(glyphOfCluster(ltr, 0).x, glyphOfCluster(ltr, uint32_t(latin.find("12"))).x);
}

TEST(TextShaper, EveryLanguageHasItsGlyphs) {
    const std::pair<const char*, int> samples[] = {
        {"Oyuna başla: çığ İstanbul ğüşöç", 0},
        {"Начать игру, ёж", 0},
        {"¡Empezar! Mañana, ¿qué?", 0},
        {"Start the game", 0},
        {"ابدأ اللعبة", 2},
        {"سطح مکمل ہو گئی", 3},
    };
    for (const auto& [text, font] : samples) {
        ShapedLine line = shaper().shapeLine(text, 20);
        ASSERT_FALSE(line.glyphs.empty()) << text;
        for (const ShapedGlyph& g : line.glyphs) {
            EXPECT_NE(g.glyph, 0u) << text << " at byte " << g.cluster;
            if (g.advance > 0 && g.inkRight > g.inkLeft) {
                EXPECT_EQ(g.font, font) << text;
            }
        }
    }
}

TEST(TextShaper, LineBoxesHoldAllTheInk) {
    // Nastaliq climbs far above the font's declared ascent; the line must make room for it.
    for (const char* text : {"کھیل شروع کریں", "مرحبا", "Ǻngström Ég"}) {
        TextBlock block = shaper().layout(text, 40);
        ASSERT_EQ(block.lines.size(), 1u);
        const ShapedLine& line = block.lines[0];
        for (const ShapedGlyph& g : line.glyphs) {
            EXPECT_LE(g.y + g.inkTop, line.ascent + 1e-3f) << text;
            EXPECT_GE(g.y + g.inkBottom, -line.descent - 1e-3f) << text;
        }
        EXPECT_GE(line.baseline, line.ascent);
        EXPECT_GE(block.height, line.baseline + line.descent);
    }
}

TEST(TextShaper, WrapsAtSpacesInReadingOrder) {
    const std::string text = "one two three four five six seven\neight";
    TextBlock block = shaper().layout(text, 20, 120);
    ASSERT_GE(block.lines.size(), 4u);
    size_t expectedStart = 0;
    float lastBaseline = 0;
    for (const ShapedLine& line : block.lines) {
        EXPECT_LE(line.width, 120.0f);
        EXPECT_EQ(line.textStart, expectedStart);
        EXPECT_GT(line.baseline, lastBaseline);
        lastBaseline = line.baseline;
        expectedStart = line.textEnd + 1; // the space or newline it broke at
        for (const ShapedGlyph& g : line.glyphs) {
            EXPECT_GE(g.cluster, line.textStart);
            EXPECT_LT(g.cluster, line.textEnd);
        }
    }
    EXPECT_EQ(text.substr(block.lines.back().textStart), "eight");
    // A word wider than the box still gets its own line rather than vanishing.
    TextBlock narrow = shaper().layout("unbreakable", 20, 10);
    ASSERT_EQ(narrow.lines.size(), 1u);
    EXPECT_EQ(narrow.lines[0].glyphs.size(), 11u);
}

TEST(TextShaper, BrokenUtf8StillShapes) {
    ShapedLine line = shaper().shapeLine(std::string("ok\xC3") + "\xFF!", 20);
    EXPECT_EQ(line.glyphs.size(), 5u);
    EXPECT_GT(line.width, 0);
}

TEST(TextShaper, RendersCoverageForAGlyph) {
    ShapedLine line = shaper().shapeLine("ش", 40);
    ASSERT_EQ(line.glyphs.size(), 1u);
    GlyphBitmap bitmap = shaper().render(line.glyphs[0].font, 40, line.glyphs[0].glyph);
    ASSERT_GT(bitmap.width, 0);
    ASSERT_GT(bitmap.height, 0);
    EXPECT_TRUE(
        std::any_of(bitmap.coverage.begin(), bitmap.coverage.end(), [](uint8_t c) { return c > 128; }));
    // The bitmap sits where the shaper says the ink is, to the pixel.
    EXPECT_NEAR(bitmap.left, line.glyphs[0].inkLeft, 1.0f);
    EXPECT_NEAR(bitmap.top, line.glyphs[0].inkTop, 1.0f);
}
