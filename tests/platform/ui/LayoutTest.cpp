/*
 * Checks where RectTransform puts widgets on the screen, in pixels from the lower-left corner.
 * Small builders turn rect fields, children and a scale into scene JSON; a test resizes the
 * screen, loads that JSON under a canvas and compares screenRect() with numbers worked out by
 * hand. The canvas reference is 800 × 600, so that screen gives one pixel per unit and a 1600 ×
 * 1200 screen gives two.
 */
#include "platform/ui/RectTransform.h"
#include "tests/platform/ui/UiFixture.h"

namespace steppe::testing {

namespace {

Json rect(Json fields) {
    fields["type"] = "RectTransform";
    return fields;
}

// The scale goes into the object's transform, while size, anchors and pivot go into its
// RectTransform. Fields left out keep the component's defaults.
Json node(const std::string& name, Json rectFields, const std::vector<Json>& children = {},
          Vec3 scale = Vec3::one()) {
    return {{"name", name},
            {"transform", {{"scale", {scale.x, scale.y, scale.z}}}},
            {"components", Json::array({rect(std::move(rectFields))})},
            {"children", Json(children)}};
}

} // namespace

TEST_F(UiTest, WidgetsLandWhereTheirAnchorsPivotAndScaleSay) {
    struct Case {
        std::string label;
        Vec2 screen;
        std::vector<Json> widgets; // children of the canvas; the one checked is named "W"
        Rect expected;
    };
    // A size is the anchor span times the parent's size plus sizeDelta, then scaled about the
    // pivot. With margins, 800 - 20 = 780 and 600 - 40 = 560, starting at (10, 20). Under the
    // scaled parent, the panel covers (300, 200) to (500, 400), and the 10 × 10 child doubles to
    // 20 × 20 around the corner (500, 400).
    std::vector<Case> cases = {
        {"centred by default", {800, 600}, {node("W", Json::object())}, {350, 250, 100, 100}},
        {"stretched over the canvas",
         {800, 600},
         {node("W", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}})},
         {0, 0, 800, 600}},
        {"stretched with margins",
         {800, 600},
         {node("W", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {-20, -40}}})},
         {10, 20, 780, 560}},
        {"pinned to the lower-left corner",
         {800, 600},
         {node("W", {{"anchorMin", {0, 0}},
                     {"anchorMax", {0, 0}},
                     {"pivot", {0, 0}},
                     {"anchoredPosition", {100, 40}},
                     {"sizeDelta", {50, 50}}})},
         {100, 40, 50, 50}},
        {"scaled about its centre",
         {800, 600},
         {node("W", Json::object(), Json::array(), {2, 2, 1})},
         {300, 200, 200, 200}},
        {"a bar shrinking towards its left pivot",
         {800, 600},
         {node("W", {{"pivot", {0, 0.5}}, {"sizeDelta", {200, 20}}}, Json::array(), {0.5f, 1, 1})},
         {400, 290, 100, 20}},
        {"inside a parent",
         {800, 600},
         {node("Panel",
               {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}}, {"sizeDelta", {200, 100}}},
               {node("W", {{"anchorMin", {0.5, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}})})},
         {100, 0, 100, 100}},
        {"at the corner of a scaled parent",
         {800, 600},
         {node("Panel", Json::object(),
               {node("W", {{"anchorMin", {1, 1}}, {"anchorMax", {1, 1}}, {"sizeDelta", {10, 10}}})},
               {2, 2, 1})},
         {490, 390, 20, 20}},
        {"on a screen twice the reference", {1600, 1200}, {node("W", Json::object())}, {700, 500, 200, 200}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        world.service<Screen>().resize(int(c.screen.x), int(c.screen.y));
        load({canvas("Canvas", 0, c.widgets)});
        EXPECT_EQ(object("W").getComponent<RectTransform>()->screenRect(), c.expected);
    }
}

TEST_F(UiTest, CanvasBlendsWidthAndHeightInLogSpace) {
    world.service<Screen>().resize(1600, 600);
    Json c = canvas("Canvas", 0, {node("W", Json::object())});
    // canvas() gives the object a single component, the Canvas, so index 0 is the one to change.
    c["components"][0]["matchWidthOrHeight"] = 0.5;
    load({c});
    // Twice as wide, as high: halfway in log space is a factor of √2.
    Rect r = object("W").getComponent<RectTransform>()->screenRect();
    EXPECT_FLOAT_EQ(r.width, 100 * std::sqrt(2.0f));
}

TEST_F(UiTest, MovingAndStretchingAWidgetByCode) {
    world.service<Screen>().resize(1600, 1200);
    load({canvas(
        "Canvas", 0,
        {node("Panel", {{"anchoredPosition", {30, -20}}, {"sizeDelta", {300, 200}}},
              {node("Knob", {{"pivot", {0, 0}}}), node("Backdrop", {{"anchoredPosition", {5, 5}}})})})});
    auto* knob = object("Knob").getComponent<RectTransform>();
    // The canvas scale is 2 here, so this checks that positions are taken in pixels, not canvas
    // units. With the pivot at the lower-left, the position is also the rectangle's min corner.
    knob->setScreenPosition({123, 45});
    EXPECT_EQ(knob->screenPosition(), (Vec2{123, 45}));
    EXPECT_EQ(knob->screenRect().min(), (Vec2{123, 45}));

    auto* backdrop = object("Backdrop").getComponent<RectTransform>();
    // This must also undo the (5, 5) anchored position, or the offsets would not be zero. The
    // panel to fill is 600 × 400 pixels from (560, 360).
    backdrop->fillParent();
    EXPECT_EQ(backdrop->screenRect(), object("Panel").getComponent<RectTransform>()->screenRect());
    EXPECT_EQ(backdrop->offsetMin(), Vec2::zero());
    EXPECT_EQ(backdrop->offsetMax(), Vec2::zero());
}

} // namespace steppe::testing
