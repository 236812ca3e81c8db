/*
 * Shows the pause panel and holds back the hero's melee input while the game is paused. It listens
 * to the Pause service only while enabled. ResumeGame changes nothing but the pause status; the
 * panel and input are switched in OnPause.
 */
#include "flow/PauseMenuExample.h"

#include "flow/PausePanel.h"
#include "platform/combatkit/HeroController.h"
#include "platform/combatkit/MeleeInput.h"
#include "platform/engine/World.h"
#include "platform/pause/Pause.h"

namespace steppe {

void PauseMenuExample::describe(Describe<PauseMenuExample>& d) {
    d.field("panel", &PauseMenuExample::panel);
    d.field("Player", &PauseMenuExample::Player);
    d.method("ResumeGame", &PauseMenuExample::ResumeGame);
    d.method("OnPause", &PauseMenuExample::OnPause);
}

void PauseMenuExample::Awake() {
    // With no HeroController in the world, Player keeps the value it already had.
    if (auto* hero = world().findObjectOfType<HeroController>()) Player = hero->gameObject();
    panel = hiddenPausePanel(*this, "PauseMenuPanel");
}

void PauseMenuExample::OnEnable() {
    world().service<Pause>().addListener(*this);
}

void PauseMenuExample::OnDisable() {
    world().service<Pause>().removeListener(*this);
}

void PauseMenuExample::OnPause(bool paused) {
    // Without a hero or its MeleeInput, the panel still opens and closes.
    MeleeInput* melee = Player ? Player->getComponent<MeleeInput>() : nullptr;
    if (paused) {
        if (melee) melee->switchOff();
        if (panel) panel->setActive(true);
    } else {
        if (melee) melee->switchOn();
        if (panel) panel->setActive(false);
    }
}

void PauseMenuExample::ResumeGame() {
    world().service<Pause>().setStatus(false);
}

STEPPE_COMPONENT(PauseMenuExample)

} // namespace steppe
