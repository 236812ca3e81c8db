/*
 * Shows its panel while the game is paused, following the pause service's calls to OnPause. It
 * listens only between OnEnable and OnDisable. ResumeGame leaves the panel alone and just sets the
 * pause status to false.
 */
#include "flow/GameOver.h"

#include "flow/PausePanel.h"
#include "platform/engine/World.h"
#include "platform/pause/Pause.h"

namespace steppe {

void GameOver::describe(Describe<GameOver>& d) {
    d.field("panel", &GameOver::panel);
    d.method("ResumeGame", &GameOver::ResumeGame);
    d.method("OnPause", &GameOver::OnPause);
}

void GameOver::Awake() {
    panel = hiddenPausePanel(*this, "GameOverPanel");
}

void GameOver::OnEnable() {
    world().service<Pause>().addListener(*this);
}

void GameOver::OnDisable() {
    world().service<Pause>().removeListener(*this);
}

void GameOver::OnPause(bool paused) {
    if (panel) panel->setActive(paused);
}

void GameOver::ResumeGame() {
    world().service<Pause>().setStatus(false);
}

STEPPE_COMPONENT(GameOver)

} // namespace steppe
