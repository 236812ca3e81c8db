/*
 * Shapes UTF-8 text into positioned glyphs and renders glyph bitmaps. `layout` splits text into
 * paragraphs and wraps them by measuring candidates with `shapeLine`. That method decodes the
 * bytes, finds writing directions with FriBidi, picks a font per character, puts the runs in
 * visual order and shapes each with HarfBuzz. `render` then uses FreeType to draw a glyph by the
 * font and glyph index that shaping returned, which belong together. All calls share one HarfBuzz
 * buffer and per-size font caches, so an instance must not be used from two threads at once.
 */
#include "render/TextShaper.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <map>

namespace steppe {

namespace {

// Indices into `paths` and `fonts`; the constructor must list the files in this order.
constexpr int kLatin = 0, kFallback = 1, kArabic = 2, kUrdu = 3;

// With the extra end offset, characters [first, last) always span bytes `offsets[first]` to
// `offsets[last]`, even at the end of the text.
struct Decoded {
    std::vector<FriBidiChar> chars;
    std::vector<size_t> offsets; // byte offset of each character, plus the end
};

// The lead byte's top bits give the length and each following byte adds six bits: C3 A9 gives 3,
// then 3 * 64 + 0x29 = 0xE9. A broken sequence gives U+FFFD and moves on by one byte, so decoding
// always advances.
Decoded decodeUtf8(std::string_view text) {
    Decoded d;
    size_t i = 0;
    while (i < text.size()) {
        auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        unsigned char b = byte(i);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b >> 5) == 0x6) {
            len = 2;
        } else if ((b >> 4) == 0xE) {
            len = 3;
        } else if ((b >> 3) == 0x1E) {
            len = 4;
        }
        if (len > 1) {
            // A sequence cut off by the end of the text fails here, before the loop can read past
            // it.
            bool ok = i + len <= text.size();
            uint32_t value = len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
            for (size_t k = 1; ok && k < len; ++k) {
                ok = (byte(i + k) >> 6) == 0x2;
                value = (value << 6) | (byte(i + k) & 0x3F);
            }
            if (ok) {
                cp = value;
            } else {
                len = 1; // a broken sequence shows as one replacement character per byte
            }
        }
        d.chars.push_back(cp);
        d.offsets.push_back(i);
        i += len;
    }
    d.offsets.push_back(text.size());
    return d;
}

// These blocks also hold Arabic digits, marks and punctuation, so those go to the Arabic or Urdu
// font directly and not by their neighbours.
bool arabicScript(uint32_t cp) {
    return (cp >= 0x0600 && cp <= 0x06FF) || (cp >= 0x0750 && cp <= 0x077F) ||
           (cp >= 0x08A0 && cp <= 0x08FF) || (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF);
}

// Letters Urdu writes and Arabic does not (tteh, ddal, rreh, noon ghunna, heh forms, yeh barree, and
// the keheh, gaf, farsi yeh, peh, tcheh and jeh it shares with Persian, which the game does not speak).
bool urduOnly(uint32_t cp) {
    switch (cp) {
    case 0x067E:
    case 0x0686:
    case 0x0698:
    case 0x06A9:
    case 0x06AF:
    case 0x06CC:
    case 0x0679:
    case 0x0688:
    case 0x0691:
    case 0x06BA:
    case 0x06BE:
    case 0x06C1:
    case 0x06D2:
        return true;
    default:
        return false;
    }
}

// A stretch of characters with one direction level and one font, shaped in a single HarfBuzz call.
struct Run {
    size_t first = 0, last = 0; // characters [first, last)
    int level = 0;
    int font = 0;
};

} // namespace

struct TextShaper::Impl {
    // `sized` keeps one HarfBuzz font per pixel size. `ftPixelSize` is the size last set on the
    // FreeType face, which holds only one at a time.
    struct Font {
        FT_Face face = nullptr;
        hb_face_t* hbFace = nullptr;
        std::map<int, hb_font_t*> sized;
        int ftPixelSize = 0;
    };

    FT_Library library = nullptr;
    std::vector<std::filesystem::path> paths;
    std::vector<Font> fonts;
    hb_buffer_t* buffer = hb_buffer_create();
    bool ready = true;

    // Faces go before the library, because FT_Done_FreeType would itself destroy any face still
    // open. The null checks cover fonts that failed to load.
    ~Impl() {
        for (Font& f : fonts) {
            for (auto& [size, font] : f.sized)
                hb_font_destroy(font);
            if (f.hbFace) hb_face_destroy(f.hbFace);
            if (f.face) FT_Done_Face(f.face);
        }
        hb_buffer_destroy(buffer);
        if (library) FT_Done_FreeType(library);
    }

    // Glyph index 0 is the font's missing-glyph mark, so it counts as not having the character.
    bool has(int font, uint32_t cp) const {
        const Font& f = fonts[static_cast<size_t>(font)];
        return f.face && FT_Get_Char_Index(f.face, cp) != 0;
    }

    // Returns null when the face did not load, which callers must check. The scale of 64 units per
    // pixel is why measurements are divided by 64 elsewhere: at 20 pixels the scale is 1280, and
    // an advance of 640 units is 10 pixels.
    hb_font_t* sized(int font, int pixelSize) {
        Font& f = fonts[static_cast<size_t>(font)];
        if (!f.hbFace) return nullptr;
        auto it = f.sized.find(pixelSize);
        if (it != f.sized.end()) return it->second;
        hb_font_t* created = hb_font_create(f.hbFace);
        hb_font_set_scale(created, pixelSize * 64, pixelSize * 64);
        hb_font_set_ppem(created, static_cast<unsigned>(pixelSize), static_cast<unsigned>(pixelSize));
        f.sized.emplace(pixelSize, created);
        return created;
    }

    // When neither font has the character the Latin one is used, so its missing-glyph mark shows.
    int latinFor(uint32_t cp) const { return has(kLatin, cp) || !has(kFallback, cp) ? kLatin : kFallback; }

    // A single Urdu letter puts all Arabic-script characters of the line in the Urdu font, so a
    // word is not split between two styles. Letters are settled first, and the second pass fits
    // everything else around them.
    std::vector<int> chooseFonts(const Decoded& d, const std::vector<FriBidiCharType>& types) const {
        bool urdu = std::any_of(d.chars.begin(), d.chars.end(), urduOnly);
        int arabicFont = urdu ? kUrdu : kArabic;
        size_t n = d.chars.size();
        std::vector<int> chosen(n, -1);
        for (size_t i = 0; i < n; ++i) {
            uint32_t cp = d.chars[i];
            if (arabicScript(cp))
                chosen[i] = arabicFont;
            else if (FRIBIDI_IS_LETTER(types[i]))
                chosen[i] = latinFor(cp);
        }
        // Spaces, digits and punctuation stay in the font around them when it has them, so a run breaks
        // only where the script does.
        for (size_t i = 0; i < n; ++i) {
            // Going forwards, the previous character is already settled, so the search ahead only
            // matters at the start of the line: an opening bracket takes the font of the first
            // letter after it.
            if (chosen[i] >= 0) continue;
            int near = -1;
            if (i > 0) near = chosen[i - 1];
            if (near < 0)
                for (size_t k = i + 1; k < n && near < 0; ++k)
                    near = chosen[k];
            chosen[i] = near >= 0 && has(near, d.chars[i]) ? near : latinFor(d.chars[i]);
        }
        return chosen;
    }

    // Only ever raises the two values, so a line ends up with the tallest of its fonts. HarfBuzz
    // gives descenders as negative numbers, hence the sign change.
    void fontMetrics(int font, int pixelSize, float& ascent, float& descent) {
        hb_font_extents_t e{};
        if (hb_font_t* f = sized(font, pixelSize); f && hb_font_get_h_extents(f, &e)) {
            ascent = std::max(ascent, e.ascender / 64.0f);
            descent = std::max(descent, -e.descender / 64.0f);
        }
    }
};

TextShaper::TextShaper(const FontFiles& files) : impl_(std::make_unique<Impl>()) {
    impl_->paths = {files.latin, files.fallback, files.arabic, files.urdu};
    impl_->fonts.resize(impl_->paths.size());
    if (FT_Init_FreeType(&impl_->library) != 0) {
        impl_->ready = false;
        return;
    }
    for (size_t i = 0; i < impl_->paths.size(); ++i) {
        Impl::Font& f = impl_->fonts[i];
        const std::string path = impl_->paths[i].string();
        // One missing file makes the shaper not ready, but the other fonts still load and their
        // runs are still shaped.
        if (FT_New_Face(impl_->library, path.c_str(), 0, &f.face) != 0) {
            f.face = nullptr;
            impl_->ready = false;
            continue;
        }
        hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
        f.hbFace = hb_face_create(blob, 0);
        // The face keeps its own reference to the blob, so this one can be released.
        hb_blob_destroy(blob);
    }
}

TextShaper::~TextShaper() = default;

bool TextShaper::ready() const {
    return impl_->ready;
}

const std::vector<std::filesystem::path>& TextShaper::fonts() const {
    return impl_->paths;
}

float TextShaper::lineGap(int pixelSize) const {
    hb_font_extents_t e{};
    if (hb_font_t* f = impl_->sized(kLatin, pixelSize); f && hb_font_get_h_extents(f, &e))
        return (e.ascender - e.descender + e.line_gap) / 64.0f;
    return pixelSize * 1.2f;
}

// Shapes one line without wrapping. Clusters are byte offsets into `utf8`, and `layout` shifts
// them to the whole text. The Latin metrics go in first, so an empty line still has a height.
ShapedLine TextShaper::shapeLine(std::string_view utf8, int pixelSize) {
    ShapedLine line;
    line.textEnd = utf8.size();
    pixelSize = std::max(pixelSize, 1);
    impl_->fontMetrics(kLatin, pixelSize, line.ascent, line.descent);
    Decoded d = decodeUtf8(utf8);
    const size_t n = d.chars.size();
    if (n == 0) return line;

    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n);
    const auto length = static_cast<FriBidiStrIndex>(n);
    fribidi_get_bidi_types(d.chars.data(), length, types.data());
    fribidi_get_bracket_types(d.chars.data(), length, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    // FriBidi returns 0 on failure, and the line is then laid out left to right.
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base, levels.data()))
        std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
    // The base began as neutral, so FriBidi has set it from the first strongly directional letter,
    // or left to right if there is none.
    line.rightToLeft = FRIBIDI_IS_RTL(base);
    std::vector<int> chosen = impl_->chooseFonts(d, types);

    std::vector<Run> runs;
    for (size_t i = 0; i < n; ++i) {
        if (runs.empty() || runs.back().level != levels[i] || runs.back().font != chosen[i])
            runs.push_back({i, i, levels[i], chosen[i]});
        runs.back().last = i + 1;
    }
    // Visual order: from the deepest level down to the lowest odd one, reverse every stretch at or above it.
    int deepest = 0, lowestOdd = 255;
    for (const Run& r : runs) {
        deepest = std::max(deepest, r.level);
        if (r.level % 2) lowestOdd = std::min(lowestOdd, r.level);
    }
    // For runs at levels 1, 2, 1 (Arabic, a number, Arabic), level 2 reverses the number's run
    // alone and level 1 reverses all three, so the last run comes first on screen. Without an odd
    // level `lowestOdd` stays 255 and nothing moves.
    for (int level = deepest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < runs.size() && runs[end].level >= level)
                ++end;
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                         runs.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }

    float pen = 0;
    for (const Run& run : runs) {
        hb_font_t* font = impl_->sized(run.font, pixelSize);
        if (!font) continue;
        impl_->fontMetrics(run.font, pixelSize, line.ascent, line.descent);
        hb_buffer_t* buffer = impl_->buffer;
        hb_buffer_clear_contents(buffer);
        size_t start = d.offsets[run.first];
        // The whole line is passed with the run's range marked, so HarfBuzz sees the letters on
        // either side for joining and counts clusters from the line's start, not the run's.
        hb_buffer_add_utf8(buffer, utf8.data(), static_cast<int>(utf8.size()), static_cast<unsigned>(start),
                           static_cast<int>(d.offsets[run.last] - start));
        hb_buffer_guess_segment_properties(buffer);
        // Set after the guess so that the bidi level decides. For a right-to-left run HarfBuzz
        // returns glyphs in visual order, so the pen moves rightwards in both cases.
        hb_buffer_set_direction(buffer, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        if (run.font == kUrdu) hb_buffer_set_language(buffer, hb_language_from_string("ur", -1));
        hb_shape(font, buffer, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned g = 0; g < count; ++g) {
            ShapedGlyph out;
            out.glyph = info[g].codepoint;
            out.cluster = info[g].cluster;
            out.font = run.font;
            out.x = pen + pos[g].x_offset / 64.0f;
            out.y = pos[g].y_offset / 64.0f;
            out.advance = pos[g].x_advance / 64.0f;
            hb_glyph_extents_t ext{};
            // Glyphs without width, such as spaces, leave the line's ink bounds alone.
            if (hb_font_get_glyph_extents(font, out.glyph, &ext) && ext.width != 0) {
                out.inkLeft = ext.x_bearing / 64.0f;
                out.inkRight = (ext.x_bearing + ext.width) / 64.0f;
                out.inkTop = ext.y_bearing / 64.0f;
                // The height is negative with y up: a bearing of 640 and a height of -768 put the
                // top at 10 and the bottom at -2 pixels, a descent of 2.
                out.inkBottom = (ext.y_bearing + ext.height) / 64.0f;
                float left = out.x + out.inkLeft, right = out.x + out.inkRight;
                // Equal bounds mean that no ink has been recorded yet. Taking the minimum with the
                // initial value would wrongly stretch the ink to the origin.
                bool first = line.inkLeft == line.inkRight;
                line.inkLeft = first ? left : std::min(line.inkLeft, left);
                line.inkRight = first ? right : std::max(line.inkRight, right);
                line.ascent = std::max(line.ascent, out.y + out.inkTop);
                line.descent = std::max(line.descent, -(out.y + out.inkBottom));
            }
            pen += out.advance;
            line.glyphs.push_back(out);
        }
    }
    line.width = pen;
    return line;
}

// Wraps greedily at spaces; a `wrapWidth` of 0 or less turns wrapping off. Each candidate is
// shaped again from the line's start, because joining, kerning and direction mean word widths
// cannot simply be added up.
TextBlock TextShaper::layout(std::string_view utf8, int pixelSize, float wrapWidth) {
    TextBlock block;
    const float gap = lineGap(pixelSize);
    // Moves the line's clusters to offsets in the full text and stacks it under the earlier lines.
    // With a gap of 24, ascent 14 and descent 5, the spare 5 is split evenly: the baseline lies
    // 16.5 below the line's top and the block grows by 24.
    auto emit = [&](ShapedLine line, size_t start, size_t end) {
        for (ShapedGlyph& g : line.glyphs)
            g.cluster += static_cast<uint32_t>(start);
        line.textStart = start;
        line.textEnd = end;
        // Extra room goes above and below in the proportion the font gives, so tall marks never clip.
        float fontRoom = std::max(gap - line.ascent - line.descent, 0.0f);
        line.baseline = block.height + line.ascent + fontRoom / 2;
        block.height += line.ascent + line.descent + fontRoom;
        block.width = std::max(block.width, line.width);
        block.lines.push_back(std::move(line));
    };
    size_t paragraph = 0;
    // The `<=` gives empty text one empty line, and text ending in a newline a last empty one.
    while (paragraph <= utf8.size()) {
        size_t paragraphEnd = utf8.find('\n', paragraph);
        if (paragraphEnd == std::string_view::npos) paragraphEnd = utf8.size();
        size_t start = paragraph;
        // The body runs at least once, so a blank paragraph still takes up a line.
        do {
            size_t best = std::string_view::npos;
            ShapedLine bestLine;
            for (size_t from = start;;) {
                size_t space = utf8.find(' ', from);
                if (space == std::string_view::npos || space > paragraphEnd) space = paragraphEnd;
                ShapedLine candidate = shapeLine(utf8.substr(start, space - start), pixelSize);
                bool fits = wrapWidth <= 0 || candidate.width <= wrapWidth;
                // A word longer than the box still gets a line of its own.
                if (fits || best == std::string_view::npos) {
                    best = space;
                    bestLine = std::move(candidate);
                }
                // In "aa bb cc" with room for "aa bb", the third candidate is too wide, so the
                // line ends at byte 5 and the next starts at byte 6.
                if (!fits || space >= paragraphEnd) break;
                from = space + 1;
            }
            emit(std::move(bestLine), start, best);
            start = best;
            // Spaces at a break belong to neither line, so the next one starts flush.
            while (start < paragraphEnd && utf8[start] == ' ')
                ++start;
        } while (start < paragraphEnd);
        paragraph = paragraphEnd + 1;
    }
    return block;
}

// `glyph` is an index within `font`, as shaping returns it, not a character code. An unknown font
// or a FreeType failure gives an empty bitmap.
GlyphBitmap TextShaper::render(int font, int pixelSize, uint32_t glyph) {
    GlyphBitmap out;
    if (font < 0 || static_cast<size_t>(font) >= impl_->fonts.size()) return out;
    Impl::Font& f = impl_->fonts[static_cast<size_t>(font)];
    if (!f.face) return out;
    if (f.ftPixelSize != pixelSize) {
        FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize));
        f.ftPixelSize = pixelSize;
    }
    if (FT_Load_Glyph(f.face, glyph, FT_LOAD_DEFAULT) != 0) return out;
    if (FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL) != 0) return out;
    const FT_Bitmap& bitmap = f.face->glyph->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = f.face->glyph->bitmap_left;
    out.top = f.face->glyph->bitmap_top;
    out.coverage.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int row = 0; row < out.height; ++row) {
        // Rows in FreeType's bitmap are `pitch` bytes apart, which can exceed the width, so they
        // are copied one by one into a tightly packed array. The copy is needed because the next
        // glyph loaded reuses the face's slot.
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::copy(src, src + out.width, out.coverage.begin() + static_cast<std::ptrdiff_t>(row) * out.width);
    }
    return out;
}

} // namespace steppe
