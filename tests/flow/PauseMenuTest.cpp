/*
 * Pauses a level through the Pause service and checks that both menus and the hero's melee input
 * follow, and that either menu's ResumeGame restores all of them. Pause::isPaused() is asked
 * without a world, so the paused state is not tied to one level, and PausedLevel clears it when it
 * goes.
 */
#include "flow/GameOver.h"
#include "flow/Over.h"
#include "flow/PauseMenuExample.h"
#include "platform/combatkit/MeleeInput.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/pause/Pause.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace steppe::testing {
namespace {

constexpr double kFrame = 1.0 / 60;

// A null panel gives an owner with no child, and another name gives a child its owner does not
// look for: two ways for a panel to be missing.
Json panelOwner(const char* name, const char* type, const char* panel) {
    Json owner = {{"name", name}, {"components", {{{"type", type}}}}};
    if (panel) owner["children"] = {{{"name", panel}}};
    return owner;
}

class PausedLevel {
public:
    explicit PausedLevel(bool heroHasMelee = true, const char* pausePanel = "PauseMenuPanel",
                         const char* overPanel = "GameOverPanel") {
        // Listens before the scene is loaded, because a missing panel is reported while its owner
        // is being created.
        world.trace().addListener([this](const Trace::Line& line) {
            if (line["kind"] == "log" && line["level"] == "error") errors.push_back(line["text"]);
        });
        Json hero = {{"name", "Karakter"}, {"components", {{{"type", "HeroController"}}}}};
        if (heroHasMelee) hero["components"].push_back({{"type", "MeleeInput"}});
        world.scenes().loadDocument({{"objects",
                                      {hero,
                                       panelOwner("PauseMenu", "PauseMenuExample", pausePanel),
                                       panelOwner("GameOverUI", "GameOver", overPanel),
                                       {{"name", "Managers"}, {"components", {{{"type", "Over"}}}}}}}},
                                    "Level4.json");
        world.step(kFrame);
    }
    // Some tests end while paused; without this the next level could start with the pause still
    // on.
    ~PausedLevel() { world.service<Pause>().setStatus(false); }

    bool shown(const char* name) const {
        for (GameObject* o : world.objects())
            if (o->name() == name) return o->activeSelf();
        return false;
    }
    // Null when the hero was built without the component.
    MeleeInput* melee() { return world.findObjectOfType<MeleeInput>(); }

    World world;
    std::vector<std::string> errors;
};

TEST(PauseMenu, PausingShowsBothPanelsWithTheMeleeInputOffAndResumingUndoesIt) {
    // Each menu gets a fresh level, and its ResumeGame has to close the other menu's panel as well
    // as its own.
    for (const char* resumer : {"PauseMenuExample", "GameOver"}) {
        PausedLevel level;
        EXPECT_FALSE(level.shown("PauseMenuPanel"));
        EXPECT_FALSE(level.shown("GameOverPanel"));
        level.world.service<Pause>().toggle();
        EXPECT_EQ(level.world.time().timeScale, 0);
        EXPECT_TRUE(level.shown("PauseMenuPanel"));
        EXPECT_TRUE(level.shown("GameOverPanel"));
        EXPECT_FALSE(level.melee()->enabled());
        if (std::string(resumer) == "GameOver")
            level.world.findObjectOfType<GameOver>()->ResumeGame();
        else
            level.world.findObjectOfType<PauseMenuExample>()->ResumeGame();
        EXPECT_EQ(level.world.time().timeScale, 1) << resumer;
        EXPECT_FALSE(level.shown("PauseMenuPanel")) << resumer;
        EXPECT_FALSE(level.shown("GameOverPanel")) << resumer;
        EXPECT_TRUE(level.melee()->enabled()) << resumer;
        EXPECT_TRUE(level.errors.empty());
    }
}

TEST(PauseMenu, AHeroWithoutMeleeInputOnlyGetsThePanel) {
    PausedLevel level(/*heroHasMelee=*/false);
    // Pausing has to pass over the absent component without an error line.
    level.world.service<Pause>().setStatus(true);
    EXPECT_TRUE(level.shown("PauseMenuPanel"));
    EXPECT_TRUE(level.errors.empty());
}

TEST(PauseMenu, AMissingPanelIsReportedWhenItsOwnerIsCreated) {
    PausedLevel level(true, "Wrong", nullptr);
    // The errors come in the order in which the owners stand in the scene.
    EXPECT_EQ(level.errors, (std::vector<std::string>{"PauseMenuPanel object not found.",
                                                      "GameOverPanel object not found."}));
    level.world.service<Pause>().setStatus(true);
    EXPECT_FALSE(level.melee()->enabled()) << "the melee input still goes off";
}

TEST(Over, StartsTimeAgainAndClosesNothing) {
    PausedLevel level;
    // Time is stopped on the world itself, not through Pause, so the pause status is false from
    // the start and has to stay so.
    level.world.setTimeScale(0);
    level.world.findObjectOfType<Over>()->GameOver();
    EXPECT_EQ(level.world.time().timeScale, 1);
    EXPECT_FALSE(Pause::isPaused());
}

} // namespace
} // namespace steppe::testing
