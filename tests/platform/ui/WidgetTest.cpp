/*
 * Checks that widgets report a change or click once, and stay silent when nothing changed or the
 * press should be ignored. Several tests load a scene with a recorder object named Listener, whose
 * methods the widgets' actions call by name; they then change a widget by code or tap the screen
 * and compare the recorded calls. Clicks and text changes are also read from the trace lines the
 * fixture collects. The other tests look at which widget lies on top at a point.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tests/platform/ui/UiFixture.h"

#include <functional>

namespace steppe::testing {

namespace {

// One widget component, a change made to it after the scene has started, and the full list of
// calls the Listener must then hold.
struct ChangeCase {
    std::string label;
    Json widget;
    std::function<void(GameObject&)> change;
    std::vector<std::string> expected;
};

} // namespace

TEST_F(UiTest, ChangesFromCodeFireOnceAndPassTheNewValue) {
    std::vector<ChangeCase> cases = {
        {"slider",
         {{"type", "Slider"}, {"onValueChanged", {action("Listener", "Got")}}},
         [](GameObject& o) {
             auto* s = o.getComponent<Slider>();
             // Four sets give two events: the repeated 0.25 is no change, and 7 becomes 1, so the
             // final set to 1 is no change either.
             s->setValue(0.25f);
             s->setValue(0.25f);
             s->setValue(7); // clamped to the maximum
             s->setValue(1);
         },
         {"Got 0.25", "Got 1.0"}},
        {"whole-number slider with a fixed argument beside one that takes the value",
         {{"type", "Slider"},
          {"maxValue", 10},
          {"wholeNumbers", true},
          {"onValueChanged",
           {action("Listener", "Got"),
            {{"target", "Listener"}, {"component", "WidgetRecorder"}, {"method", "Got"}, {"arg", 9}}}}},
         [](GameObject& o) {
             auto* s = o.getComponent<Slider>();
             // 3.6 rounds to 4 and runs both actions in their listed order: the first receives the
             // new value, the second its own fixed 9. So the two expected calls come from one
             // change.
             s->setValue(3.6f);
             s->setValue(4.2f); // rounds to the value it has
         },
         {"Got 4.0", "Got 9.0"}},
        {"toggle",
         {{"type", "Toggle"}, {"onValueChanged", {action("Listener", "Flag")}}},
         [](GameObject& o) {
             auto* t = o.getComponent<Toggle>();
             t->setIsOn(true);
             t->setIsOn(true);
             t->setIsOn(false);
         },
         {"Flag true", "Flag false"}},
        {"drop-down",
         {{"type", "Dropdown"},
          {"options", {"low", "mid", "high"}},
          {"onValueChanged", {action("Listener", "Index")}}},
         [](GameObject& o) {
             auto* d = o.getComponent<Dropdown>();
             d->setValue(2);
             d->setValue(2);
             d->setValue(9); // clamped to the last option, which it already is
             // Changes the choice from 2 to 0, a real change, but must add no call.
             d->setValueWithoutNotify(0);
         },
         {"Index 2"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        load({{{"id", "Listener"}, {"name", "Listener"}, {"components", {{{"type", "WidgetRecorder"}}}}},
              canvas("Canvas", 0, {widget("Widget", {c.widget})})});
        // The calls are not cleared after this step, so an event raised while the scene starts up
        // would also fail the case.
        steps();
        c.change(object("Widget"));
        EXPECT_EQ(callsOf("Listener"), c.expected);
    }
}

TEST_F(UiTest, IgnoredPressesReachNoAction) {
    // setUp edits the scene JSON before it is loaded; afterLoad acts on the live button. A case
    // needs only one of them and leaves the other empty.
    struct Case {
        std::string label;
        std::function<void(Json& scene)> setUp;
        std::function<void(GameObject& button)> afterLoad;
        bool clicks;
    };
    // In the JSON paths, s[1] is the canvas and children[0] the button's object. Its Button is
    // components[2], because widget() puts a RectTransform in front of the Image and Button.
    std::vector<Case> cases = {
        {"interactable", [](Json&) {}, [](GameObject&) {}, true},
        {"not interactable", [](Json& s) { s[1]["children"][0]["components"][2]["interactable"] = false; },
         [](GameObject&) {}, false},
        {"inactive", [](Json& s) { s[1]["children"][0]["active"] = false; }, [](GameObject&) {}, false},
        {"under an inactive panel", [](Json&) {},
         [](GameObject& b) { b.transform().parent()->setActive(false); }, false},
        {"disabled", [](Json&) {}, [](GameObject& b) { b.getComponent<Button>()->setEnabled(false); }, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        Json scene = {
            {{"id", "Listener"}, {"name", "Listener"}, {"components", {{{"type", "WidgetRecorder"}}}}},
            canvas("Canvas", 0,
                   {widget("Attack", {{{"type", "Image"}},
                                      {{"type", "Button"}, {"onClick", {action("Listener", "Poke")}}}})})};
        c.setUp(scene);
        load(scene.get<std::vector<Json>>());
        // The fixture's trace list lives through all the cases, so without this the two clicks of
        // the first case would be counted in the next.
        traced.clear();
        GameObject* button = nullptr;
        // Searches every object instead of calling object(), which finds active ones only and
        // would throw in the "inactive" case.
        for (GameObject* o : world.objects())
            if (o->name() == "Attack") button = o;
        c.afterLoad(*button);
        steps();
        bool byName = ui().click(*button);
        tap({400, 300});
        // An accepted button is pressed twice, once through click() and once by the tap at its
        // centre, so it gives two pokes and two click lines. An ignored one gives none by either
        // way.
        std::vector<std::string> expected =
            c.clicks ? std::vector<std::string>{"Poke", "Poke"} : std::vector<std::string>{};
        EXPECT_EQ(byName, c.clicks);
        EXPECT_EQ(callsOf("Listener"), expected);
        EXPECT_EQ(clicks().size(), expected.size());
    }
}

TEST_F(UiTest, OnlyTheTopmostWidgetTakesATouch) {
    // The HUD's button sits at the centre; the menu, on a canvas drawn later, covers the whole screen with
    // its backdrop and has its own button at the right.
    Json hudButton = widget(
        "Saldir", {{{"type", "Image"}}, {{"type", "Button"}, {"onClick", {action("Listener", "Poke")}}}});
    // Written out by hand because widget() takes neither anchors nor children. It has an Image but
    // no Button, so a tap on it is taken without producing a click.
    Json backdrop = {
        {"id", "Menu"},
        {"name", "Menu"},
        {"components",
         {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
          {{"type", "Image"}, {"color", {0, 0, 0, 0.5}}}}},
        {"children",
         {widget("Resume",
                 {{{"type", "Image"}}, {{"type", "Button"}, {"onClick", {action("Listener", "Got")}}}},
                 {250, 0})}}};
    // The canvas with the higher sortOrder is listed first, so the result must come from sortOrder
    // and not from the order in the scene.
    load({{{"id", "Listener"}, {"name", "Listener"}, {"components", {{{"type", "WidgetRecorder"}}}}},
          canvas("Menus", 1, {backdrop}),
          canvas("Hud", 0, {hudButton})});
    steps();

    EXPECT_EQ(ui().topmostAt({400, 300})->name(), "Menu");
    tap({400, 300}); // on the backdrop, over the HUD's button
    // Resume is moved 250 to the right of the centre, so it covers x 600 to 700.
    tap({650, 300}); // on the menu's button
    EXPECT_EQ(clicks(), std::vector<std::string>{"Resume"});

    // With the backdrop gone, the same tap at the centre reaches the HUD's button.
    object("Menu").setActive(false);
    tap({400, 300});
    EXPECT_EQ(clicks(), (std::vector<std::string>{"Resume", "Saldir"}));
}

TEST_F(UiTest, LaterSiblingsAreOnTop) {
    load({canvas("Canvas", 0,
                 {widget("Back", {{{"type", "Image"}}}), widget("Front", {{{"type", "Image"}}}),
                  widget("Ghost", {{{"type", "Image"}, {"raycastTarget", false}}})})});
    steps();
    std::vector<std::string> names;
    // hitTest gives the topmost widget first. The three share one rectangle; Ghost is the last
    // sibling but is left out because it is no raycast target.
    for (GameObject* o : ui().hitTest({400, 300}))
        names.push_back(o->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Front", "Back"}));
}

TEST_F(UiTest, TextTracesEachChangeOfItsContent) {
    load({canvas("Canvas", 0, {widget("Money", {{{"type", "Text"}, {"text", "0"}}})})});
    steps();
    auto* text = object("Money").getComponent<Text>();
    text->setText("0");
    text->setText("12");
    text->setText("12");
    // Only the change from "0" to "12" counts: the loaded text and the two repeats leave no line.
    // Stopping here on a mismatch also protects the indexing below.
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0]["object"], "Money");
    EXPECT_EQ(traced[0]["text"], "12");
}

TEST_F(UiTest, DropDownShowsItsChoiceAndAClickMovesToTheNext) {
    load({{{"id", "Listener"}, {"name", "Listener"}, {"components", {{{"type", "WidgetRecorder"}}}}},
          canvas("Canvas", 0,
                 {widget("Caption", {{{"type", "Text"}}}, {0, 200}),
                  widget("Quality", {{{"type", "Image"}},
                                     {{"type", "Dropdown"},
                                      {"options", {"Low", "High"}},
                                      {"value", 1},
                                      {"captionText", {{"ref", "Caption"}}},
                                      {"onValueChanged", {action("Listener", "Index")}}}})})});
    steps();
    EXPECT_EQ(object("Caption").getComponent<Text>()->text(), "High");
    // Caption sits 200 above the centre, so the tap hits the drop-down. From option 1 of two, the
    // next choice wraps round to 0.
    tap({400, 300});
    EXPECT_EQ(object("Caption").getComponent<Text>()->text(), "Low");
    // Showing "High" at the start ran no action; the single call comes from the tap.
    EXPECT_EQ(callsOf("Listener"), std::vector<std::string>{"Index 0"});
}

} // namespace steppe::testing
