/*
 * A series of changes runs on one world, and after each the world's finds by tag are compared with
 * a plain walk over its object list. The walk sets both the expected members and their order,
 * since callers that pick the nearest object settle ties by that order. The cases build on each
 * other: each starts from the state the one before it left, so they cannot be reordered or run
 * alone.
 */
#include "tests/platform/engine/EngineFixture.h"

#include <functional>

namespace steppe::testing {
namespace {

// What find by tag answered before the index: a walk over the engine's whole list.
std::vector<GameObject*> scanWithTag(const World& world, std::string_view tag) {
    std::vector<GameObject*> found;
    for (GameObject* o : world.objects())
        if (o->tag() == tag && o->activeInHierarchy() && o->world()) found.push_back(o);
    return found;
}

// The behaviours' nearest-object rule: a tie goes to the first listed.
GameObject* nearest(const std::vector<GameObject*>& list, Vec3 from) {
    GameObject* best = nullptr;
    float bestDistance = 0;
    for (GameObject* o : list) {
        float d = distance(o->transform().position(), from);
        // The strict comparison keeps the earlier object on a tie: with Left at -5 and Right at 5,
        // both 5 away from the origin, Left stays.
        if (!best || d < bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    return best;
}

std::string nameOf(const GameObject* o) {
    return o ? o->name() : "none";
}

Json enemyScene(const std::vector<std::pair<std::string, float>>& enemies) {
    Json objects = Json::array();
    for (auto& [name, x] : enemies)
        objects.push_back({{"name", name}, {"tag", "Enemy"}, {"transform", {{"position", {x, 0, 0}}}}});
    objects.push_back({{"name", "Friend"}, {"tag", "Player"}});
    return {{"objects", objects}};
}

TEST_F(EngineTest, FindByTagReadsTheIndexInTheEnginesOrder) {
    struct Case {
        std::string what;
        std::function<void(World&)> change;
        std::string nearestEnemy;
    };
    auto object = [](World& w, const char* name) { return w.find(name); };
    // A handle is kept because finding by name would miss Left once it is inactive. The lambdas
    // capture it by reference, so they see the value given to it after the load below.
    ObjectRef first;
    std::vector<Case> cases = {
        {"two equidistant enemies: the first created", [](World&) {}, "Left"},
        {"the first deactivated", [&](World& w) { object(w, "Left")->setActive(false); }, "Right"},
        {"and activated again: back in its creation place", [&](World&) { first->setActive(true); }, "Left"},
        {"the first retagged in this frame", [&](World&) { first->setTag("Untagged"); }, "Right"},
        {"tagged again", [&](World&) { first->setTag("Enemy"); }, "Left"},
        {"the first destroyed at the end of the last frame",
         [&](World& w) {
             w.destroy(*first);
             w.step(kFrame);
         },
         "Right"},
        {"a later enemy nearer still",
         [&](World& w) {
             GameObject& late = w.createObject("Late");
             late.setTag("Enemy");
             late.transform().setPosition({1, 0, 0});
         },
         "Late"},
        {"the scene changed",
         [&](World& w) {
             // Late, at distance 1, would still be the nearest if the index kept objects of the
             // old scene. North and South tie at 3, and North is listed first.
             w.scenes().loadDocument(enemyScene({{"North", -3}, {"South", 3}}), "second.json");
             w.step(kFrame);
         },
         "North"},
    };
    load(enemyScene({{"Left", -5}, {"Right", 5}, {"Far", 40}}));
    first = ObjectRef(world.find("Left"));
    steps(1);
    for (auto& c : cases) {
        c.change(world);
        std::vector<GameObject*> indexed = world.findAllWithTag("Enemy");
        // Comparing the vectors checks the order as well as the members.
        EXPECT_EQ(indexed, scanWithTag(world, "Enemy")) << c.what;
        EXPECT_EQ(world.findWithTag("Enemy"), indexed.empty() ? nullptr : indexed.front()) << c.what;
        EXPECT_EQ(nameOf(nearest(indexed, {0, 0, 0})), c.nearestEnemy) << c.what;
        EXPECT_EQ(world.findAllWithTag("Player"), scanWithTag(world, "Player")) << c.what;
        // The default tag keeps no list: its finds walk the engine's list, in the same order.
        std::vector<GameObject*> untagged = world.findAllWithTag("Untagged");
        EXPECT_EQ(untagged, scanWithTag(world, "Untagged")) << c.what;
        EXPECT_EQ(world.findWithTag("Untagged"), untagged.empty() ? nullptr : untagged.front()) << c.what;
        EXPECT_EQ(world.findWithTag("Nobody"), nullptr) << c.what;
    }
}

} // namespace
} // namespace steppe::testing
