/*
 * Starts the built game as a separate process on a virtual display, loads the PNG it writes and
 * judges the drawing by its pixels. shoot() gives the picture; many tests also load the same scene
 * into a World of their own, without a window, and take from its rects, camera or shaped text
 * where to look. Both sides count pixels from the bottom left, which Picture::at arranges. Checks
 * are then made by counting pixels of a colour or by comparing two pictures. Where there is no
 * virtual display the tests skip.
 */
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/media/Camera.h"
#include "platform/media/ParticleSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "render/Look.h"
#include "render/Shape.h"
#include "render/TextLayout.h"
#include "render/TextShaper.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace steppe;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Four bytes per pixel, top row first as stb_image delivers them. A width of 0 means that no
// picture was loaded.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    // Screen pixel (x, y up from the bottom) as the game counts them.
    const uint8_t* at(int x, int y) const {
        // y = 0 is the bottom row: at height 720 it is row 719 of the data. There is no range
        // check, so x and y must lie inside the picture.
        int row = height - 1 - y;
        return rgba.data() +
               (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
    template <class Test>
    int count(Test&& test) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += test(at(x, y)) ? 1 : 0;
        return n;
    }
};

// Runs the game on a virtual display with Mesa's software OpenGL and reads back its screenshot.
Picture shoot(const std::string& scene, int frames, const std::string& more = "", int width = kWidth,
              int height = kHeight) {
    fs::path dir = fs::temp_directory_path() / ("steppe-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path png = dir / (fs::path(scene).stem().string() + ".png");
    // A leftover picture would otherwise pass for this run's if the game failed before writing
    // one.
    fs::remove(png);
    const fs::path log = dir / "log.txt";
    // The paths stand in single quotes for the shell, while more is added as it is: callers quote
    // the paths they put in it. The redirection comes after the wrapped command, so the log also
    // takes in what the virtual display's wrapper prints.
    std::string command =
        onVirtualDisplay("'" + std::string(STEPPE_BINARY) + "' --scene '" + scene + "' --frames " +
                             std::to_string(frames) + " --width " + std::to_string(width) + " --height " +
                             std::to_string(height) + " --screenshot '" + png.string() + "' --data-dir '" +
                             (dir / "data").string() + "' " + more,
                         width, height) +
        " > '" + log.string() + "' 2>&1";
    Picture p;
    int status = std::system(command.c_str());
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value; the picture
    // is tried for even after a failed run.
    EXPECT_EQ(status, 0) << command << "\n" << readAll(log);
    int channels = 0;
    unsigned char* pixels = stbi_load(png.string().c_str(), &p.width, &p.height, &channels, 4);
    // The empty picture has width 0, which a caller can test before it calls at(). The directory
    // is not removed on this path, so the log stays on disk.
    if (!pixels) {
        ADD_FAILURE() << "no screenshot from " << command << "\n" << readAll(log);
        return p;
    }
    p.rgba.assign(pixels, pixels + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
    stbi_image_free(pixels);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return p;
}

// Looks at one pixel in seven and stops at 1000 colours, so the result is a lower bound: enough to
// tell a drawn scene from a blank one.
int distinctColours(const Picture& p) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < p.rgba.size() && seen.size() < 1000; i += 4 * 7)
        seen.insert(uint32_t(p.rgba[i]) << 16 | uint32_t(p.rgba[i + 1]) << 8 | p.rgba[i + 2]);
    return static_cast<int>(seen.size());
}

const std::string kWidgets = std::string(STEPPE_SOURCE_DIR) + "/tests/fixtures/render/Widgets.json";

// The game runs once for the suite and its tests share the picture read-only, while scene_ and
// shaper_ are new for each test, as googletest makes a new fixture object every time.
class WidgetScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (haveVirtualDisplay()) picture_ = new Picture(shoot(kWidgets, 3));
    }
    static void TearDownTestSuite() {
        delete picture_;
        picture_ = nullptr;
    }
    void SetUp() override {
        if (!picture_) GTEST_SKIP() << "Xvfb is not installed";
        // A failed ASSERT in SetUp keeps the test body from running, so at() is not asked for
        // pixels of a picture of the wrong size.
        ASSERT_EQ(picture_->width, kWidth);
        ASSERT_EQ(picture_->height, kHeight);
        scene_.scenes().loadNow(kWidgets);
    }

    const Picture& picture() const { return *picture_; }
    GameObject& object(const char* name) {
        GameObject* o = scene_.find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    Rect rectOf(const char* name) { return object(name).getComponent<RectTransform>()->screenRect(); }

    // The same scene without a window: where its widgets are and what their texts shape to.
    World scene_;
    TextShaper shaper_;

private:
    static inline Picture* picture_ = nullptr;
};

// The tolerance holds for each channel by itself: with 12, a red of 217 accepts 205 to 229. Alpha
// is not looked at.
bool near(const uint8_t* px, int r, int g, int b, int tolerance = 12) {
    return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance &&
           std::abs(px[2] - b) <= tolerance;
}

// The fixture's texts are white on a dark backdrop.
bool white(const uint8_t* px) {
    return px[0] > 128 && px[1] > 128 && px[2] > 128;
}

} // namespace

TEST_F(WidgetScreen, DrawsTheWidgets) {
    EXPECT_GT(distinctColours(picture()), 20);
    // A pixel of each button away from its label: the locked one wears the disabled look.
    Rect start = rectOf("StartButton"), locked = rectOf("LockedButton");
    const uint8_t* normal = picture().at(int(start.x) + 6, int(start.y) + 6);
    const uint8_t* greyed = picture().at(int(locked.x) + 6, int(locked.y) + 6);
    EXPECT_TRUE(near(normal, 217, 153, 51))
        << int(normal[0]) << "," << int(normal[1]) << "," << int(normal[2]);
    // The wider tolerance makes this check stricter: some channel must be more than 30 away from
    // the normal colour.
    EXPECT_FALSE(near(greyed, 217, 153, 51, 30));
    // The joystick's ring leaves its middle open; its knob fills it again.
    Rect analog = rectOf("Analog");
    Vec2 centre = analog.center();
    EXPECT_TRUE(near(picture().at(int(centre.x), int(centre.y)), 224, 224, 224, 20));
    EXPECT_TRUE(near(picture().at(int(centre.x + 55), int(centre.y)), 20, 20, 25, 20));
    EXPECT_FALSE(near(picture().at(int(centre.x + 80), int(centre.y)), 20, 20, 25, 20));
}

TEST_F(WidgetScreen, HealthBarWidthFollowsItsHorizontalScale) {
    int full = picture().count([](const uint8_t* p) { return near(p, 255, 0, 0, 8); });
    int half = picture().count([](const uint8_t* p) { return near(p, 0, 255, 0, 8); });
    // Nine tenths of a 400 x 30 bar, 10800 pixels; it also keeps the division below from having a
    // zero under it.
    ASSERT_GT(full, 400 * 30 * 9 / 10);
    EXPECT_NEAR(double(half) / full, 0.5, 0.02);
}

// Shapes and places each text as its widget describes it, then holds the picture's ink against the
// glyph positions this gives. Drawn left to right, the first letter would be at the wrong end and
// the right edge would not match.
TEST_F(WidgetScreen, ArabicAndUrduAreDrawnRightToLeft) {
    for (const char* name : {"ArabicText", "UrduText"}) {
        SCOPED_TRACE(name);
        const Text& text = *object(name).getComponent<Text>();
        Rect box = rectOf(name);
        TextBlock block = shaper_.layout(text.text(), TextLayout::pixelSize(text), box.width);
        ASSERT_EQ(block.lines.size(), 1u);
        std::vector<PlacedGlyph> placed = TextLayout::place(block, box, text.alignment);

        // Columns and rows of the picture with the text's white ink, around its box.
        int inkLeft = kWidth, inkRight = -1, inkBottom = kHeight, inkTop = -1;
        // The search goes 30 pixels past the box, so ink that overhangs is found and fails the
        // checks below instead of going unseen.
        for (int y = int(box.y) - 30; y < int(box.y + box.height) + 30; ++y)
            for (int x = int(box.x) - 30; x < int(box.x + box.width) + 30; ++x)
                if (white(picture().at(x, y))) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                    inkBottom = std::min(inkBottom, y);
                    inkTop = std::max(inkTop, y);
                }
        ASSERT_GE(inkRight, 0) << "no text drawn";
        // Overhanging letters are kept inside the box.
        EXPECT_GE(inkLeft, box.x - 1);
        EXPECT_LE(inkRight, box.x + box.width + 1);

        // The ink of the first letter (with its joining pieces) is the rightmost, as the shaping puts it.
        float firstLeft = kWidth, firstRight = -1, shapedLeft = kWidth, baseline = 0;
        for (const PlacedGlyph& p : placed) {
            // Spaces and other glyphs without ink would pull the edges to places where nothing is
            // drawn.
            if (p.glyph.inkRight <= p.glyph.inkLeft) continue;
            shapedLeft = std::min(shapedLeft, p.x + p.glyph.inkLeft);
            // shapedLeft has taken in every glyph with ink; from here on only those of cluster 0,
            // the start of the text, count.
            if (p.glyph.cluster != 0) continue;
            firstLeft = std::min(firstLeft, p.x + p.glyph.inkLeft);
            firstRight = std::max(firstRight, p.x + p.glyph.inkRight);
            baseline = p.y - p.glyph.y;
        }
        ASSERT_GE(firstRight, 0) << "the first letter has no ink";
        EXPECT_NEAR(inkRight, firstRight, 2.0);
        EXPECT_NEAR(inkLeft, shapedLeft, 2.0);
        // The first letter's own columns carry ink: it was drawn there.
        int firstInk = 0;
        for (int x = int(firstLeft) + 1; x < int(firstRight); ++x)
            for (int y = inkBottom; y <= inkTop; ++y)
                firstInk += white(picture().at(x, y)) ? 1 : 0;
        EXPECT_GT(firstInk, 20);
        // Nothing of the tall letters falls outside the line's box.
        EXPECT_GE(inkTop, baseline);
        EXPECT_LE(inkTop, baseline + block.lines[0].ascent + 1);
        EXPECT_GE(inkBottom, baseline - block.lines[0].descent - 1);
    }
}

// Projects a point on each figure through the scene's camera and looks at the colours around it,
// so the check follows the fixture when a figure is moved.
TEST(FieldScreen, EachCharacterWearsItsOwnLook) {
    if (!haveVirtualDisplay()) GTEST_SKIP() << "Xvfb is not installed";
    const std::string field = std::string(STEPPE_SOURCE_DIR) + "/tests/fixtures/render/Field.json";
    Picture p = shoot(field, 2);
    ASSERT_EQ(p.width, kWidth);
    World world;
    world.scenes().loadNow(field);
    Camera* camera = Camera::main(world);
    ASSERT_NE(camera, nullptr);
    struct Case {
        const char* name;
        bool (*tunic)(const uint8_t*);
    };
    // The tests compare channels with each other instead of naming a colour, so that light and
    // shade on the cloth matter less.
    const Case cases[] = {
        {"Hero", [](const uint8_t* c) { return c[2] > c[0] + 60 && c[2] > c[1] + 30; }},
        {"Enemy", [](const uint8_t* c) { return c[0] > c[1] + 60 && c[0] > c[2] + 60; }},
        {"Ally", [](const uint8_t* c) { return c[1] > c[0] + 40 && c[1] > c[2] + 30; }},
        // Pale and unsaturated: a captive's plain robe.
        {"Hostage", [](const uint8_t* c) { return c[0] > 140 && c[2] > 130 && std::abs(c[0] - c[2]) < 30; }},
    };
    for (const Case& c : cases) {
        // The chest of the figure, where the camera sees it.
        Vec3 chest = world.find(c.name)->transform().position() + Vec3{0, 1.1f, 0};
        Vec3 at = camera->worldToScreenPoint(chest);
        int matching = 0;
        // A 9 x 9 square of 81 pixels, of which more than 40, about half, must match.
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                matching += c.tunic(p.at(int(at.x) + dx, int(at.y) + dy)) ? 1 : 0;
        const uint8_t* centre = p.at(int(at.x), int(at.y));
        EXPECT_GT(matching, 40) << c.name << " at " << at.x << ", " << at.y << " is " << int(centre[0]) << " "
                                << int(centre[1]) << " " << int(centre[2]);
    }
}

TEST(LevelScreen, Level1IsNotBlank) {
    if (!haveVirtualDisplay()) GTEST_SKIP() << "Xvfb is not installed";
    World world;
    world.scenes().loadNow("Level1");
    bool drawable = false;
    for (GameObject* o : world.objects())
        drawable = drawable || o->getComponent<Shape>() || o->getComponent<Look>();
    if (!drawable) GTEST_SKIP() << "Level1 has nothing to draw yet";
    Picture p = shoot("Level1", 30);
    ASSERT_EQ(p.width, kWidth);
    EXPECT_GT(distinctColours(p), 20);
    // Not one colour over most of the frame: there is a scene in it, not just the sky.
    std::vector<int> histogram(4096, 0);
    // Four bits of each channel make one of 16 x 16 x 16 = 4096 bins, so near shades count as one
    // colour: (200, 100, 50) gives 12, 6 and 3, bin 3171.
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        ++histogram[(p.rgba[i] >> 4) << 8 | (p.rgba[i + 1] >> 4) << 4 | p.rgba[i + 2] >> 4];
    EXPECT_LT(*std::max_element(histogram.begin(), histogram.end()), kWidth * kHeight * 9 / 10);
}

namespace {

// Where a figure may be drawn: the screen rectangle around a box standing on its feet.
Rect screenBounds(const Camera& camera, Vec3 feet, float reach, float height) {
    // Projects the eight corners of the box and keeps the extremes, since in perspective any of
    // them can be the outermost. The start values are such that the first corner replaces all
    // four.
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (float dx : {-reach, reach})
        for (float dz : {-reach, reach})
            for (float y : {0.0f, height}) {
                Vec3 at = camera.worldToScreenPoint(feet + Vec3{dx, y, dz});
                left = std::min(left, at.x);
                right = std::max(right, at.x);
                bottom = std::min(bottom, at.y);
                top = std::max(top, at.y);
            }
    return {left, bottom, right - left, top - bottom};
}

// The right and top edges are outside: x = 840 with width 400 covers 840 to 1239.
bool inside(const Rect& r, int x, int y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

const std::string kMapPanel = std::string(STEPPE_SOURCE_DIR) + "/tests/fixtures/render/MapPanel.json";

// The map fixture with one change, written beside the others of this run.
std::string mapVariant(const fs::path& dir, const std::string& name, const std::function<void(Json&)>& edit) {
    std::ifstream in(kMapPanel);
    Json scene = Json::parse(in);
    // A lambda cannot call itself by name, so it is passed to itself as self. It searches depth
    // first by id, not by the object's name, and returns a pointer into scene, so that edit
    // changes the document in place.
    auto find = [&](auto&& self, Json& objects, const std::string& id) -> Json* {
        for (Json& o : objects) {
            if (o.value("id", "") == id) return &o;
            if (o.contains("children"))
                if (Json* found = self(self, o["children"], id)) return found;
        }
        return nullptr;
    };
    edit(*find(find, scene["objects"], name));
    fs::path file = dir / (name + ".json");
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is handed to the game.
    std::ofstream(file) << scene.dump();
    return file.string();
}

// Pixels of `a` and `b` that differ, inside and outside a screen rectangle.
struct Changed {
    int inside = 0, outside = 0;
};

// Both pictures must have the same size, as a's size drives the loops for both. Red, green and
// blue must be exactly equal; alpha is ignored.
Changed compare(const Picture& a, const Picture& b, Rect r) {
    Changed changed;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y))) continue;
            bool in = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            ++(in ? changed.inside : changed.outside);
        }
    return changed;
}

} // namespace

// The artist's page: every figure moves its limbs between the first frame and the thirtieth, and nothing of
// it is drawn outside the space it stands in.
TEST(LookBookScreen, EveryFigureMovesWithinItsBounds) {
    if (!haveVirtualDisplay()) GTEST_SKIP() << "Xvfb is not installed";
    Picture first = shoot("LookBook", 1), later = shoot("LookBook", 30);
    ASSERT_EQ(first.width, kWidth);
    ASSERT_EQ(later.width, kWidth);
    WorldOptions options;
    options.contentDir = STEPPE_SOURCE_DIR "/content";
    World world(options);
    world.scenes().loadNow("LookBook");
    Camera* camera = Camera::main(world);
    ASSERT_NE(camera, nullptr);
    struct Figure {
        std::string name;
        Rect bounds;
    };
    std::vector<Figure> figures;
    for (GameObject* o : world.objects()) {
        const Look* look = o->getComponent<Look>();
        if (!look || o->transform().parent()) continue; // a rider moves with its horse
        float reach = 0.8f, height = 2.1f;
        if (look->kind == LookKind::Wolf) reach = 0.8f, height = 1.1f;
        if (look->kind == LookKind::Deer) reach = 1.0f, height = 2.2f;
        if (look->kind == LookKind::Horse) reach = 1.5f, height = 3.2f;
        // Comes after the kinds so that it overrides their reach; the height stays as the kind set
        // it.
        if (look->clip == "FigureFall") reach = 2.0f; // lies down at full length
        figures.push_back({o->name(), screenBounds(*camera, o->transform().position(), reach, height)});
    }
    // Counted before the particle bursts are added, so these twelve are figures with a Look.
    ASSERT_GE(figures.size(), 12u);
    // The blood burst keeps bleeding: its drops fly out and fall within their own bounds.
    for (GameObject* o : world.objects())
        if (o->getComponent<ParticleSystem>())
            figures.push_back(
                {o->name(), screenBounds(*camera, o->transform().position() - Vec3{0, 1, 0}, 2.5f, 2.5f)});
    auto differs = [&](int x, int y) {
        const uint8_t *a = first.at(x, y), *b = later.at(x, y);
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
    };
    for (const Figure& f : figures) {
        int changed = 0;
        // The projected bounds can reach past the screen; they are clamped because at() does not
        // check its range.
        for (int y = std::max(0, int(f.bounds.y)); y < std::min(kHeight, int(f.bounds.y + f.bounds.height));
             ++y)
            for (int x = std::max(0, int(f.bounds.x)); x < std::min(kWidth, int(f.bounds.x + f.bounds.width));
                 ++x)
                changed += differs(x, y) ? 1 : 0;
        EXPECT_GT(changed, 60) << f.name << " did not move";
    }
    int stray = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (differs(x, y) && std::none_of(figures.begin(), figures.end(),
                                              [&](const Figure& f) { return inside(f.bounds, x, y); }))
                ++stray;
    EXPECT_LT(stray, 20) << "pixels changed outside every figure's bounds";
}

// The money, potion and arrow counts carry their icons whatever the language (right-to-left ones too).
TEST(LevelScreen, TheCountsWearTheirIconsInEveryLanguage) {
    if (!haveVirtualDisplay()) GTEST_SKIP() << "Xvfb is not installed";
    WorldOptions options;
    options.contentDir = STEPPE_SOURCE_DIR "/content";
    World world(options);
    world.scenes().loadNow("Level1");
    struct Icon {
        const char* name;
        bool (*drawn)(const uint8_t*);
    };
    const Icon icons[] = {
        {"MoneyIcon", [](const uint8_t* c) { return c[0] > 200 && c[1] > 150 && c[2] < 110; }},
        {"PotionIcon", [](const uint8_t* c) { return c[0] > 150 && c[1] < 100 && c[2] < 120; }},
        {"ArrowIcon", [](const uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }},
    };
    for (const char* language : {"tr", "en", "ar", "ru", "es", "ur"}) {
        // The language goes to the game alone; the rects come from the one World above, so an icon
        // must be found at the same place in each language.
        Picture p = shoot("Level1", 3, std::string("--language ") + language);
        ASSERT_EQ(p.width, kWidth) << language;
        for (const Icon& icon : icons) {
            GameObject* o = world.find(icon.name);
            ASSERT_NE(o, nullptr) << icon.name;
            Rect r = o->getComponent<RectTransform>()->screenRect();
            int inked = 0;
            for (int y = int(r.y); y < int(r.y + r.height); ++y)
                for (int x = int(r.x); x < int(r.x + r.width); ++x)
                    inked += icon.drawn(p.at(x, y)) ? 1 : 0;
            EXPECT_GT(inked, int(r.width * r.height) / 8) << icon.name << " in " << language;
        }
    }
}

TEST(MapScreen, AMapCameraBoundToAPanelDrawsOnlyInsideItAndNotOnceItIsHidden) {
    if (!haveVirtualDisplay()) GTEST_SKIP() << "Xvfb is not installed";
    fs::path dir = fs::temp_directory_path() / ("steppe-map-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Picture withMap = shoot(kMapPanel, 2);
    // Switches off the first component of the object Map and leaves the panel as it is: this is
    // the picture without the map that the other two are compared with.
    Picture withoutMap =
        shoot(mapVariant(dir, "Map", [](Json& o) { o["components"][0]["enabled"] = false; }), 2);
    Picture panelHidden = shoot(mapVariant(dir, "Panel", [](Json& o) { o["active"] = false; }), 2);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    ASSERT_EQ(withMap.width, kWidth);
    ASSERT_EQ(withoutMap.width, kWidth);
    ASSERT_EQ(panelHidden.width, kWidth);

    World world;
    world.scenes().loadNow(kMapPanel);
    Rect panel = world.find("HaritaPanel")->getComponent<RectTransform>()->screenRect();
    // Fixes where the panel is, since the pixel below, (1040, 530), is its middle worked out by
    // hand: 840 + 200 and 380 + 150.
    ASSERT_EQ(panel, (Rect{840, 380, 400, 300}));
    Changed byMap = compare(withMap, withoutMap, panel);
    EXPECT_EQ(byMap.outside, 0);
    EXPECT_GT(byMap.inside, 400 * 300 / 2); // seen from above: the crate and ground fill the panel
    // Straight down on the red crate in the panel's middle.
    const uint8_t* centre = withMap.at(1040, 530);
    EXPECT_GT(centre[0], centre[1] + 60) << int(centre[0]) << "," << int(centre[1]) << "," << int(centre[2]);
    // With the panel hidden the picture must be the same as with the map switched off, so its
    // camera left nothing behind on the screen.
    Changed hidden = compare(panelHidden, withoutMap, panel);
    EXPECT_EQ(hidden.inside + hidden.outside, 0);
}

TEST(MapScreen, AWidgetTurnedAQuarterIsDrawnTurnedAboutItsPivot) {
    if (!haveVirtualDisplay()) GTEST_SKIP() << "Xvfb is not installed";
    Picture p = shoot(kMapPanel, 2);
    ASSERT_EQ(p.width, kWidth);
    // The 240 x 20 bar, its pivot at its left end on (300, 100), turned 90° counter-clockwise: it stands up
    // from the pivot, 20 wide.
    auto magenta = [&](int x, int y) { return near(p.at(x, y), 255, 0, 255, 8); };
    // upright counts inside the turned bar, x 290 to 309 and y 100 to 339. Unturned, the bar would
    // reach right to x = 540 and count as flat; turned clockwise, it would hang under the pivot
    // and count as below. Two pixels at those borders are left for smoothing.
    int upright = 0, flat = 0, below = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (!magenta(x, y)) continue;
            if (x >= 290 && x < 310 && y >= 100 && y < 340) ++upright;
            if (x >= 312) ++flat;
            if (y < 98) ++below;
        }
    EXPECT_GT(upright, 20 * 240 * 95 / 100);
    EXPECT_EQ(flat, 0);
    EXPECT_EQ(below, 0);
}

TEST(FrameRateScreen, ShowingTheFrameRateLeavesTheTraceAsItWas) {
    if (!haveVirtualDisplay()) GTEST_SKIP() << "Xvfb is not installed";
    // A small window: the ten seconds of play are what the test is about, not the pixels.
    constexpr int kSmallWidth = 480, kSmallHeight = 270;
    fs::path dir = fs::temp_directory_path() / ("steppe-fps-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Returns the last picture together with the raw bytes of the trace. The trace is written
    // outside shoot()'s own directory, because that one is removed before shoot() returns.
    auto play = [&](const std::string& name, const std::string& more) {
        fs::path trace = dir / (name + ".jsonl");
        Picture last =
            shoot("Level1", 600, "--trace '" + trace.string() + "' " + more, kSmallWidth, kSmallHeight);
        std::ifstream in(trace, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return std::make_pair(last, bytes.str());
    };
    auto [plain, plainTrace] = play("plain", "");
    auto [counted, countedTrace] = play("counted", "--show-fps");
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    // Two missing or empty traces would be equal as well; this shows that something was recorded.
    EXPECT_NE(plainTrace.find("\"kind\":\"scene\""), std::string::npos);
    EXPECT_EQ(plainTrace, countedTrace);
    // The same frame but for the figures in the top-left corner.
    ASSERT_EQ(counted.width, kSmallWidth);
    ASSERT_EQ(plain.width, kSmallWidth);
    // y counts from the bottom, so the top 40 rows start at 270 - 40 = 230. Outside this corner
    // the runs must agree exactly, which needs play to be repeatable from run to run.
    Changed byDisplay = compare(counted, plain, {0, kSmallHeight - 40, 200, 40});
    EXPECT_EQ(byDisplay.outside, 0);
    EXPECT_GT(byDisplay.inside, 1000);
}

TEST(FrameRateScreen, TheF3KeyShowsAndHidesIt) {
    if (!haveVirtualDisplay()) GTEST_SKIP() << "Xvfb is not installed";
    fs::path dir = fs::temp_directory_path() / ("steppe-f3-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Writes the events to a file and returns the option that makes the game play them, with the
    // path quoted as shoot() needs it.
    auto pressF3 = [&](const std::string& name, const Json& events) {
        fs::path file = dir / (name + ".json");
        std::ofstream(file) << events.dump();
        return "--sdl-events '" + file.string() + "'";
    };
    const Json once = Json::array(
        {{{"frame", 1}, {"key", "F3"}, {"down", true}}, {{"frame", 2}, {"key", "F3"}, {"down", false}}});
    // A second press in frame 3, while the game still runs to frame 4, so the last picture shows
    // its effect.
    Json twice = once;
    twice.push_back({{"frame", 3}, {"key", "F3"}, {"down", true}});
    Picture plain = shoot(kMapPanel, 4);
    Picture shown = shoot(kMapPanel, 4, pressF3("once", once));
    Picture hiddenAgain = shoot(kMapPanel, 4, pressF3("twice", twice));
    // Begins with the display on, so the same single press must hide it: the key toggles and does
    // not merely switch on.
    Picture startedShown = shoot(kMapPanel, 4, "--show-fps " + pressF3("off", once));
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    const Rect corner{0, kHeight - 40, 200, 40};
    Changed byKey = compare(shown, plain, corner);
    EXPECT_EQ(byKey.outside, 0);
    EXPECT_GT(byKey.inside, 1000);
    Changed again = compare(hiddenAgain, plain, corner);
    EXPECT_EQ(again.inside + again.outside, 0);
    Changed off = compare(startedShown, plain, corner);
    EXPECT_EQ(off.inside + off.outside, 0);
}
