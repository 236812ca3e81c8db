/*
 * Follows the arrow stock and the aim through the manager's fields, the guarded store, the
 * on-screen texts and the virtual buttons, which have to agree after each change. ArrowLevel seeds
 * the store, loads one JSON level and runs a frame so that the manager has started before a test
 * touches it. Two switches are kept apart: the aim layout, turned by AimChanger and AimFalser, and
 * the held "LT" button, turned by AimBut. The tests set them separately or together and then
 * spend, add or run out of arrows.
 */
#include "CombatFixture.h"

#include "combat/ArrowManager.h"
#include "equipment/Silah.h"
#include "flow/Mission.h"
#include "platform/combatkit/ItemManager.h"
#include "platform/input/Input.h"
#include "platform/storage/StoreService.h"
#include "platform/ui/Button.h"

#include <gmock/gmock.h>

#include <optional>

namespace steppe::test {
namespace {

// The same strings serve as ids, object names and manager field targets, and layoutShown counts
// them, so a name added here must also be wired in level() if the manager is to switch it.
const std::vector<std::string> kLayout = {"Normal1", "Normal2", "Normal3", "Normal4", "Normal5", "Envanter"};

Json panel(const std::string& id, bool active = true) {
    return {{"id", id}, {"name", id}, {"active", active}, {"components", {{{"type", "RectTransform"}}}}};
}

// The arrow manager with its texts, the aim button wired to AimBut, and the normal layout.
Json level() {
    Json manager = {{"type", "ArrowManager"},
                    {"ArrowText", {{"ref", "Stock"}}},
                    {"ArrowText3", {{"ref", "Stock3"}}},
                    {"Player", {{"ref", "Karakter"}}},
                    {"AimButton", {{"ref", "AimButton"}}},
                    {"OkYetersiz", {{"ref", "Notice"}}},
                    {"Normal1", {{"ref", "Normal1"}}},
                    {"Normal2", {{"ref", "Normal2"}}},
                    {"Normal3", {{"ref", "Normal3"}}},
                    {"Normal4", {{"ref", "Normal4"}}},
                    {"Normal5", {{"ref", "Normal5"}}},
                    {"EnvanterButton", {{"ref", "Envanter"}}},
                    {"EnvanterArka", {{"ref", "Backdrop"}}}};
    Json objects = {
        {{"id", "Karakter"}, {"name", "Karakter"}, {"components", {{{"type", "ItemManager"}}}}},
        {{"id", "Arrows"}, {"name", "Arrows"}, {"components", {manager}}},
        {{"id", "Stock"}, {"name", "Stock"}, {"components", {{{"type", "Text"}}}}},
        {{"id", "Stock3"}, {"name", "Stock3"}, {"components", {{{"type", "Text"}}}}},
        {{"id", "AimButton"},
         {"name", "AimButton"},
         {"components",
          {{{"type", "RectTransform"}},
           {{"type", "Button"},
            {"onClick", {{{"target", "Arrows"}, {"component", "ArrowManager"}, {"method", "AimBut"}}}}}}}},
        panel("Notice", false),
        panel("Backdrop")};
    for (const std::string& name : kLayout)
        objects.push_back(panel(name));
    return {{"objects", objects}};
}

class ArrowLevel {
public:
    explicit ArrowLevel(std::optional<int> stored) {
        // The stock is written before the level loads because the manager reads it when it starts.
        // An empty optional leaves the key unset, which is how a first run is set up.
        if (stored) w.world.service<StoreService>().guarded().setInt("CurrentArrow", *stored);
        w.load(level());
        w.frames(1);
    }
    ArrowManager& manager() { return w.component<ArrowManager>("Arrows"); }
    int stored() { return w.world.service<StoreService>().guarded().getInt("CurrentArrow"); }
    bool aiming() { return w.world.service<Input>().virtualButton("LT"); }
    // Relies on the world's lookup passing over hidden objects: a panel that has been switched off
    // is not found, although it still exists.
    bool shown(const std::string& name) { return w.world.find(name) != nullptr; }
    // The normal layout is either wholly shown or wholly hidden.
    std::optional<bool> layoutShown() {
        // Six panels found give true and none gives false. A mixture gives an empty optional,
        // which equals neither, so a layout switched only in part fails whichever state a test
        // expects.
        int shownCount = 0;
        for (const std::string& name : kLayout)
            shownCount += shown(name);
        if (shownCount == 0) return false;
        if (shownCount == static_cast<int>(kLayout.size())) return true;
        return std::nullopt;
    }

    CombatWorld w;
};

TEST(ArrowManager, StockComesFromTheGuardedStoreOrStartsAtAHundred) {
    for (auto [stored, expected] :
         std::vector<std::pair<std::optional<int>, int>>{{std::nullopt, 100}, {37, 37}}) {
        // The world is built by hand here because ArrowLevel would load the level before the
        // buttons could be pressed. They are held down first, so finding them released shows that
        // the manager's start let them go.
        CombatWorld w;
        Input& input = w.world.service<Input>();
        input.pressVirtualButton("LT");
        input.pressVirtualButton("RB");
        input.pressVirtualButton("RT");
        if (stored) w.world.service<StoreService>().guarded().setInt("CurrentArrow", *stored);
        w.load(level());
        w.frames(1);
        auto& m = w.component<ArrowManager>("Arrows");
        EXPECT_EQ(static_cast<int>(m.currentOk), expected);
        // The default of 100 is also written back to the store, so later reads of the store find
        // it there.
        EXPECT_EQ(w.world.service<StoreService>().guarded().getInt("CurrentArrow"), expected);
        EXPECT_EQ(w.component<Text>("Stock").text(), std::to_string(expected));
        EXPECT_EQ(w.component<Text>("Stock3").text(), std::to_string(expected));
        EXPECT_FALSE(m.Aim);
        EXPECT_FALSE(input.virtualButton("LT") || input.virtualButton("RB") || input.virtualButton("RT"))
            << "the aim and shot buttons start released";
    }
}

TEST(ArrowManager, ArrowsAreSpentOnlyInTheAimLayout) {
    ArrowLevel l(10);
    auto& m = l.manager();
    m.ReduceArrow(1);
    EXPECT_EQ(static_cast<int>(m.currentOk), 10) << "free with the layout off";
    m.AimChanger();
    EXPECT_TRUE(m.Aim);
    EXPECT_EQ(l.layoutShown(), false);
    EXPECT_FALSE(l.shown("Backdrop"));
    EXPECT_TRUE(Mission::Acik2) << "the map panel counts as closed";
    m.ReduceArrow(3);
    EXPECT_EQ(static_cast<int>(m.currentOk), 7);
    EXPECT_EQ(l.stored(), 7);
    EXPECT_EQ(l.w.component<Text>("Stock").text(), "7");
    // The second change brings back the six buttons but not the backdrop, which was showing when
    // the level loaded. Only the first change touches it.
    m.AimChanger();
    EXPECT_FALSE(m.Aim);
    EXPECT_EQ(l.layoutShown(), true);
    EXPECT_FALSE(l.shown("Backdrop")) << "the backdrop stays closed";
}

TEST(ArrowManager, WithNoArrowsOrWhileSwimmingTheLayoutDoesNotChangeButCanStillBeLeft) {
    ArrowLevel l(1);
    auto& m = l.manager();
    // The flag is static and outlives the call, so it has to be lowered again before the next
    // change is tried.
    Silah::Swimmming = true;
    m.AimChanger();
    EXPECT_FALSE(m.Aim) << "not while swimming";
    Silah::Swimmming = false;
    m.AimChanger();
    // Spending the only arrow leaves 0, and from there AimChanger refuses in both directions.
    // AimFalser, called further down with -3 in stock, still leaves the layout and brings the
    // buttons back.
    m.ReduceArrow(1);
    m.AimChanger();
    EXPECT_TRUE(m.Aim) << "with 0 arrows the changer does not even leave";
    m.ReduceArrow(3);
    EXPECT_EQ(static_cast<int>(m.currentOk), -3) << "spending never clamps";
    m.AimFalser();
    EXPECT_FALSE(m.Aim);
    EXPECT_EQ(l.layoutShown(), true);
}

TEST(ArrowManager, AimButtonTogglesTheAimAndRestsHalfASecondAfterEachPress) {
    ArrowLevel l(5);
    auto& button = l.w.component<Button>("AimButton");
    // The return value tells whether the press was accepted. The button rests between presses
    // while the aim stays on, so the aim is a toggle and not something that ends with the press.
    EXPECT_TRUE(button.press());
    EXPECT_TRUE(l.aiming());
    EXPECT_FALSE(button.press()) << "a second press at once is ignored";
    l.w.frames(20);
    EXPECT_TRUE(l.aiming());
    l.w.seconds(0.5);
    EXPECT_TRUE(button.press());
    EXPECT_FALSE(l.aiming());
    EXPECT_FALSE(l.manager().isInUse);
}

TEST(ArrowManager, AimButtonReadsTheStoredStockAndShowsTheNoticeWhenItIsGone) {
    ArrowLevel l(5);
    auto& m = l.manager();
    // Only the store is changed, so currentOk still holds 5 and the two disagree on purpose. A
    // check against currentOk would have started the aim.
    l.w.world.service<StoreService>().guarded().setInt("CurrentArrow", 0);
    m.AimBut();
    EXPECT_FALSE(l.aiming()) << "the stored stock, not currentOk, is read";
    EXPECT_TRUE(l.shown("Notice"));
    l.w.world.service<StoreService>().guarded().setInt("CurrentArrow", 5);
    Silah::Swimmming = true;
    m.AimBut();
    EXPECT_FALSE(l.aiming()) << "no aiming while swimming";
}

// One row of the run-out table. The two flags set up the layout and the held button independently,
// and runsOut says whether both must be given up afterwards.
struct RunOutCase {
    const char* what;
    bool aimLayout;
    bool ltHeld;
    int stock;
    int change;
    int expectedStock;
    bool runsOut;
};

TEST(ArrowManager, RunningOutInTheAimLayoutLeavesItWholeAndNeverPressesTheAim) {
    // The second row matters because AimBut is a toggle: leaving the layout by calling it without
    // a look at "LT" would press the button instead of releasing it.
    std::vector<RunOutCase> cases = {
        {"aiming with LT held", true, true, 1, -1, 0, true},
        {"in the aim layout without LT", true, false, 1, -1, 0, true},
        {"a change with arrows left stays in the layout", true, true, 3, -1, 2, false},
        {"outside the aim layout the stock does not change", false, false, 1, -1, 1, false},
    };
    for (const RunOutCase& c : cases) {
        ArrowLevel l(c.stock);
        auto& m = l.manager();
        // Both calls need arrows in stock, so they come before the change that may use up the last
        // one.
        if (c.aimLayout) m.AimChanger();
        if (c.ltHeld) m.AimBut();
        l.w.frames(1);
        // A negative change spends arrows through the same call that adds them: 1 - 1 = 0 ends the
        // aim, 3 - 1 = 2 keeps it, and outside the layout the 1 stays untouched.
        m.HorseAddArrow(c.change);
        EXPECT_EQ(static_cast<int>(m.currentOk), c.expectedStock) << c.what;
        EXPECT_EQ(l.stored(), c.expectedStock) << c.what;
        EXPECT_EQ(l.w.component<Text>("Stock").text(), std::to_string(c.expectedStock)) << c.what;
        // The layout and the button each stay on only if they were on before and arrows remain.
        // The buttons of the normal layout must show exactly when the aim layout is off.
        EXPECT_EQ(m.Aim, c.aimLayout && !c.runsOut) << c.what;
        EXPECT_EQ(l.aiming(), c.ltHeld && !c.runsOut) << c.what;
        EXPECT_EQ(m.isInUse, c.ltHeld && !c.runsOut) << c.what;
        EXPECT_EQ(l.layoutShown(), !m.Aim) << c.what << ": the attack buttons come back";
        EXPECT_EQ(l.shown("Notice"), c.runsOut) << c.what;
    }
}

TEST(ArrowManager, GameStartSetsFiftyArrowsAndGivesTheHeroTheArrowItemAFrameLater) {
    ArrowLevel l(120);
    std::vector<Json> items;
    // The listener is added after the level has started, so the list holds only item lines caused
    // by the call under test.
    l.w.world.trace().addListener([&](const Trace::Line& line) {
        if (line["kind"] == "item") items.push_back({line["op"], line["id"], line["amount"]});
    });
    auto& m = l.manager();
    // The stock is set and not added to: 120 becomes 50. The item's amount of 9999 is separate
    // from that stock and arrives only with the next frame, so the list is checked both before and
    // after it.
    m.OyunaOkEkle();
    EXPECT_EQ(static_cast<int>(m.currentOk), 50);
    EXPECT_EQ(l.stored(), 50);
    EXPECT_EQ(l.w.component<Text>("Stock").text(), "50");
    EXPECT_TRUE(items.empty()) << "the item manager's own deferred add";
    l.w.frames(1);
    EXPECT_EQ(items, (std::vector<Json>{{"add", 21, 9999}}));
    EXPECT_EQ(l.w.component<ItemManager>("Karakter").amountOf(21), 9999);
}

} // namespace
} // namespace steppe::test
