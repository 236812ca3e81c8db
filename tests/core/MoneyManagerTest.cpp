/*
 * Tests the money manager inside the test process: the amount it holds, the guarded store entry
 * and the two texts have to agree after every change. Each test creates a World, loads the same
 * small scene and steps one frame, in which the manager reads or creates its entry. Anything
 * seeded into the stores must therefore be there before that frame.
 */
#include "core/MoneyManager.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

#include <gtest/gtest.h>

#include <optional>

namespace steppe {
namespace {

// A level with the money manager and two of its three texts set.
const Json kScene = {
    {"objects",
     {{{"name", "Money"},
       {"components",
        {{{"type", "MoneyManager"}, {"moneyText", {{"ref", "a"}}}, {"moneyText3", {{"ref", "b"}}}}}}},
      {{"id", "a"}, {"name", "TextA"}, {"components", {{{"type", "Text"}}}}},
      {{"id", "b"}, {"name", "TextB"}, {"components", {{{"type", "Text"}}}}}}}};

// An empty optional leaves the key out of that store. An add or reduce of 0 means the method isn't
// called, so the first case checks what the start alone writes.
struct MoneyCase {
    const char* what;
    std::optional<int> storedGuarded;
    std::optional<int> storedPlain;
    int add;
    int reduce;
    int expected;
};

TEST(MoneyManager, KeepsShowsAndStoresTheMoney) {
    std::vector<MoneyCase> cases = {
        {"first start", std::nullopt, std::nullopt, 0, 0, 0},
        {"a level's pay", 41, std::nullopt, 1, 0, 42},
        {"the shop does the checking", 30, std::nullopt, 0, 50, -20},
        {"a plain entry moves over at the first read", std::nullopt, 7, 1, 0, 8},
    };
    for (auto& c : cases) {
        World world;
        auto& stores = world.service<StoreService>();
        if (c.storedGuarded) stores.guarded().setInt("CurrentMoney", *c.storedGuarded);
        if (c.storedPlain) stores.plain().setInt("CurrentMoney", *c.storedPlain);
        world.scenes().loadDocument(kScene, "money.json");
        world.step(1.0 / 60);
        auto* money = world.findObjectOfType<MoneyManager>();
        ASSERT_NE(money, nullptr);
        if (c.add) money->AddMoney(c.add);
        if (c.reduce) money->ReduceMoney(c.reduce);
        EXPECT_EQ(static_cast<int>(money->currentGold), c.expected) << c.what;
        EXPECT_EQ(stores.guarded().getInt("CurrentMoney"), c.expected) << c.what;
        EXPECT_TRUE(stores.guarded().exists("CurrentMoney")) << c.what << ": 0 is written on the first start";
        EXPECT_FALSE(stores.plain().exists("CurrentMoney")) << c.what;
        EXPECT_EQ(world.find("TextA")->getComponent<Text>()->text(), std::to_string(c.expected)) << c.what;
        EXPECT_EQ(world.find("TextB")->getComponent<Text>()->text(), std::to_string(c.expected)) << c.what;
    }
}

TEST(MoneyManager, MoneyStopsAtTheEndsOfTheIntRange) {
    struct Case {
        int stored;
        int add; // twice; a negative amount is reduced
        int expected;
    };
    // 2147483645 + 5 would pass the upper end by 3, so the sum is held at the limit. The lowest
    // int is written as a subtraction because 2147483648 doesn't fit an int literal.
    for (const Case& c : {Case{2147483645, 5, 2147483647}, Case{-2147483645, -5, -2147483647 - 1}}) {
        World world;
        auto& stores = world.service<StoreService>();
        stores.guarded().setInt("CurrentMoney", c.stored);
        world.scenes().loadDocument(kScene, "money.json");
        world.step(1.0 / 60);
        auto* money = world.findObjectOfType<MoneyManager>();
        ASSERT_NE(money, nullptr);
        // The second call starts at the limit itself and must leave the amount there.
        for (int i = 0; i < 2; ++i)
            c.add > 0 ? money->AddMoney(c.add) : money->ReduceMoney(-c.add);
        EXPECT_EQ(static_cast<int>(money->currentGold), c.expected) << c.stored;
        EXPECT_EQ(stores.guarded().getInt("CurrentMoney"), c.expected) << c.stored;
        EXPECT_EQ(world.find("TextA")->getComponent<Text>()->text(), std::to_string(c.expected)) << c.stored;
    }
}

TEST(MoneyManager, EveryChangeIsInTheTraceAsAGuardedWrite) {
    World world;
    std::vector<Json> writes;
    // Attached before the scene loads, so that the 0 written at the start is caught too. The whole
    // list is compared, so an extra store line would fail the test.
    world.trace().addListener([&](const Trace::Line& line) {
        if (line["kind"] == "store")
            writes.push_back({line["store"], line["op"], line["key"], line["value"]});
    });
    world.scenes().loadDocument(kScene, "money.json");
    world.step(1.0 / 60);
    world.findObjectOfType<MoneyManager>()->AddMoney(1);
    EXPECT_EQ(writes, (std::vector<Json>{{"guarded", "set", "CurrentMoney", 0},
                                         {"guarded", "set", "CurrentMoney", 1}}));
}

} // namespace
} // namespace steppe
