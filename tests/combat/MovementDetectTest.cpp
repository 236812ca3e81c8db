/*
 * Checks that a MovementDetect fires its scene-defined event on the first movement input and then
 * destroys its own object, by listening for changes to a hint object.
 */
#include "CombatFixture.h"

#include "platform/input/Input.h"

#include <gmock/gmock.h>

namespace steppe::test {
namespace {

TEST(MovementDetect, TheFirstMoveRaisesTheEventOnceAndTheWatcherGoes) {
    CombatWorld w;
    w.load({{"objects",
             {{{"id", "Hint"}, {"name", "Hint"}},
              {{"name", "IlkHareket"},
               {"components",
                {{{"type", "MovementDetect"},
                  {"OnEnter", {{{"target", "Hint"}, {"method", "setActive"}, {"arg", false}}}}}}}}}}});
    std::vector<std::string> changes;
    w.world.trace().addListener([&](const Trace::Line& line) {
        if (line["kind"] == "active" && line["object"] == "Hint")
            changes.push_back(std::to_string(line["frame"].get<int>()) +
                              (line["value"] ? " shown" : " hidden"));
    });
    Input& input = w.world.service<Input>();
    GameObject& hint = w.object("Hint");
    w.frames(10);
    EXPECT_TRUE(changes.empty()) << "no move yet";
    // A small negative value is used on purpose: direction and strength must not matter.
    input.setAxis("Horizontal", -0.2f);
    w.frames(1);
    const std::string moved = std::to_string(w.world.time().frameCount);
    // The hint is shown again so that a second firing would add another hidden entry. While it
    // stayed hidden, a repeat could go unnoticed.
    hint.setActive(true);
    input.setAxis("Horizontal", 0);
    input.setAxis("Vertical", 1);
    w.frames(10);
    EXPECT_THAT(changes, ::testing::ElementsAre(moved + " hidden", moved + " shown")) << "fired once only";
    EXPECT_THAT(w.destroyed, ::testing::ElementsAre("IlkHareket"));
}

} // namespace
} // namespace steppe::test
