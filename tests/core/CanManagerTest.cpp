/*
 * Tests a manager that keeps the potion count in the plain store, shows it in two texts and, one
 * second into a level, raises the hero's maximum health by the stored shield and armour choices.
 * Each test builds a Scene, which seeds the store, loads a JSON level into its own World and runs
 * one frame. The test then calls the manager or steps time, and reads back the hero, the texts,
 * the store and the redraw count. Seeding has to come before loading, because the first frame
 * already reads the store.
 */
#include "core/CanManager.h"
#include "platform/combatkit/HeroController.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace steppe {

// Stands in for the action bar, whose folder builds on this one: counts the redraws it is asked for.
class BarStandIn : public Behaviour {
public:
    int redraws = 0;
    void BarUpdate() { ++redraws; }
    static void describe(Describe<BarStandIn>& d) { d.method("BarUpdate", &BarStandIn::BarUpdate); }
};
namespace {
[[maybe_unused]] const bool registered = registerType<BarStandIn>("CanBari");

constexpr double kFrame = 1.0 / 60;

// A level with the hero, his heads-up text, the action bar and the health manager showing two texts.
class Scene {
public:
    Scene(float health, int maxHealth, std::map<std::string, int> plainKeys = {},
          std::optional<int> storedPotions = std::nullopt, const std::string& name = "Level3") {
        auto& plain = world.service<StoreService>().plain();
        for (auto& [key, value] : plainKeys)
            plain.setInt(key, value);
        // An absent count is not the same as zero: with no entry the first frame stores 1, while a
        // stored 0 stays 0.
        if (storedPotions) plain.setInt("CurrentHeal", *storedPotions);
        Json objects = {{{"name", "Karakter"},
                         {"tag", "Player"},
                         {"components",
                          {{{"type", "HeroController"}, {"health", health}, {"maxHealth", maxHealth}},
                           {{"type", "HeadsUpText"}, {"text", {{"ref", "hud"}}}, {"showSeconds", 0}}}}},
                        {{"id", "hud"}, {"name", "Hud"}, {"components", {{{"type", "Text"}}}}},
                        {{"id", "bar"}, {"name", "Bar"}, {"components", {{{"type", "CanBari"}}}}},
                        {{"id", "a"}, {"name", "TextA"}, {"components", {{{"type", "Text"}}}}},
                        {{"id", "b"}, {"name", "TextB"}, {"components", {{{"type", "Text"}}}}},
                        {{"name", "Health"},
                         {"components",
                          {{{"type", "CanManager"},
                            {"canText", {{"ref", "a"}}},
                            {"canText3", {{"ref", "b"}}},
                            {"Bar", {{"ref", "bar"}}}}}}}};
        // The document name counts as the scene name, and "Menu" makes the manager skip the hero
        // altogether.
        world.scenes().loadDocument({{"objects", objects}}, name + ".json");
        // After this frame the start values are in the store and the texts, so a test can check
        // them at once. It also uses up 1/60 s of the bonus delay.
        world.step(kFrame);
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product that lands just below a whole
        // number loses none: 0.95 s gives 57 frames and 0.1 s gives 6.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i)
            world.step(kFrame);
    }
    CanManager& manager() { return *world.findObjectOfType<CanManager>(); }
    HeroController& hero() { return *world.findObjectOfType<HeroController>(); }
    std::string text(const char* name) { return world.find(name)->getComponent<Text>()->text(); }
    int redraws() { return world.findObjectOfType<BarStandIn>()->redraws; }
    int storedPotions() { return world.service<StoreService>().plain().getInt("CurrentHeal"); }

    World world;
};

TEST(CanManager, KeepsShowsAndStoresThePotions) {
    Scene first(100, 100);
    EXPECT_EQ(first.storedPotions(), 1) << "a new player owns one potion";
    EXPECT_EQ(first.text("TextA"), "1");
    EXPECT_EQ(first.text("TextB"), "1");

    Scene stored(100, 100, {}, 4);
    stored.manager().AddCan(1);
    EXPECT_EQ(stored.storedPotions(), 5);
    // The count may go below zero: 5 - 7 leaves -2, which is stored and shown like any other
    // value.
    stored.manager().ReduceCan(7);
    EXPECT_EQ(static_cast<int>(stored.manager().currentCan), -2) << "the caller checks the stock";
    EXPECT_EQ(stored.storedPotions(), -2);
    EXPECT_EQ(stored.text("TextB"), "-2");
}

TEST(CanManager, ShieldThenArmourRaiseTheMaximumOneSecondInAndHealToFull) {
    struct Case {
        const char* what;
        int maxHealth;
        std::map<std::string, int> keys;
        std::vector<int> maxima; // each bonus that applies sets one, and heals to it
    };
    // At most one shield and one armour apply, the shield first. Shield 5 turns 400 into 800,
    // which fits 400 / 100 * 100; on 99 the division gives 0, so the maximum stays 99, yet the
    // heal still fires and the list holds 99 instead of being empty.
    const Case cases[] = {
        {"nothing selected", 400, {}, {}},
        {"the basic shield is tested first", 400, {{"Kalkan1", 1}, {"Kalkan4", 1}}, {}},
        {"shield 3 comes before shield 6", 400, {{"Kalkan3", 1}, {"Kalkan6", 1}}, {600}},
        {"shield 2 on 250", 250, {{"Kalkan2", 1}}, {300}},
        {"a hundredth truncates: 99 gains nothing but is healed", 99, {{"Kalkan5", 1}}, {99}},
        {"shield 6", 400, {{"Kalkan6", 1}}, {520}},
        {"shield 7", 400, {{"Kalkan7", 1}}, {720}},
        {"armour 2 comes before armour 3", 400, {{"Armor2", 1}, {"Armor3", 1}}, {1400}},
        {"the first armour gives nothing", 400, {{"Armor1", 1}}, {}},
        {"shield 5 then armour 3", 400, {{"Kalkan5", 1}, {"Armor3", 1}}, {800, 2800}},
    };
    for (const Case& c : cases) {
        Scene scene(10, c.maxHealth, c.keys);
        // With the frame run by the constructor this makes 58 frames, about 0.97 s. The 6 frames
        // further down reach 64, about 1.07 s, so the one-second mark falls between the two
        // checks.
        scene.run(0.95);
        EXPECT_EQ(scene.hero().maxHealth, c.maxHealth) << c.what << ": nothing before 1 s";
        std::vector<int> maxima;
        scene.hero().onHealthChanged.addListener(
            [&](const Value&) { maxima.push_back(scene.hero().maxHealth); });
        scene.run(0.1);
        EXPECT_EQ(maxima, c.maxima) << c.what;
        // An empty list means that no bonus fired, so the hero keeps both his maximum and his
        // starting health of 10.
        int maximum = c.maxima.empty() ? c.maxHealth : c.maxima.back();
        EXPECT_EQ(scene.hero().maxHealth, maximum) << c.what;
        EXPECT_EQ(scene.hero().health, c.maxima.empty() ? 10.0f : static_cast<float>(maximum)) << c.what;
    }
}

TEST(CanManager, TheMenuLooksUpNoHeroAndGivesNoBonus) {
    // In a level these two keys would take 400 to 800 and then 2800, so an unchanged 400 after two
    // seconds comes from the scene name alone.
    Scene menu(10, 400, {{"Kalkan5", 1}, {"Armor3", 1}}, std::nullopt, "Menu");
    menu.run(2);
    EXPECT_FALSE(menu.manager().Player);
    EXPECT_EQ(menu.hero().maxHealth, 400);
    menu.manager().CanFulle();
    EXPECT_EQ(menu.hero().health, 10) << "no hero, no potion";
}

TEST(CanManager, APotionHealsAWoundedLivingHeroAndOtherwiseTheHealthIsFull) {
    struct Case {
        const char* what;
        float health;
        int potions;
        int potionsAfter;
        float healthAfter;
        const char* message;
    };
    const Case cases[] = {
        {"wounded with two potions", 30, 2, 1, 200, ""},
        {"already full", 200, 2, 2, 200, "Health is Full"},
        {"wounded with none left", 30, 0, 0, 30, "Health is Full"},
        {"dead", 0, 2, 2, 0, "Health is Full"},
    };
    for (const Case& c : cases) {
        Scene scene(c.health, 200, {}, c.potions);
        scene.manager().CanFulle();
        EXPECT_EQ(static_cast<int>(scene.manager().currentCan), c.potionsAfter) << c.what;
        EXPECT_EQ(scene.storedPotions(), c.potionsAfter) << c.what;
        EXPECT_EQ(scene.hero().health, c.healthAfter) << c.what;
        EXPECT_EQ(scene.text("Hud"), c.message) << c.what;
        // An empty message marks the one case where a potion is drunk. A refused potion must leave
        // the bar alone.
        EXPECT_EQ(scene.redraws(), std::string(c.message).empty() ? 1 : 0) << c.what << ": the bar redraws";
    }
}

} // namespace
} // namespace steppe
