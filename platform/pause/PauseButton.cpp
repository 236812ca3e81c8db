/*
 * Connects a button in the scene to the world's Pause service: clicks go to the service, which
 * calls showStatus back on the registered buttons.
 */
#include "platform/pause/PauseButton.h"

#include "platform/engine/World.h"
#include "platform/pause/Pause.h"
#include "platform/ui/Image.h"

namespace steppe {

void PauseButton::describe(Describe<PauseButton>& d) {
    d.field("image", &PauseButton::image);
    d.field("pausedSprite", &PauseButton::pausedSprite);
    d.field("runningSprite", &PauseButton::runningSprite);
    d.field("useEvent", &PauseButton::useEvent);
    d.method("TogglePause", &PauseButton::TogglePause);
    d.method("SetPaused", &PauseButton::SetPaused);
}

void PauseButton::OnEnable() {
    Pause& pause = world().service<Pause>();
    pause.addButton(*this);
    // The option belongs to the shared service, so the button enabled last decides it.
    pause.setRaisesEvent(useEvent);
    // The paused status outlives a scene, so a button that appears during a pause must show it at
    // once.
    showStatus(Pause::isPaused());
}

void PauseButton::OnDisable() {
    world().service<Pause>().removeButton(*this);
}

void PauseButton::TogglePause() {
    world().service<Pause>().toggle();
}

void PauseButton::SetPaused(bool paused) {
    world().service<Pause>().setStatus(paused);
}

void PauseButton::showStatus(bool paused) {
    const std::string& sprite = paused ? pausedSprite : runningSprite;
    if (sprite.empty()) return;
    Image* target = image ? image.get() : getComponent<Image>();
    if (target) target->sprite = sprite;
}

STEPPE_COMPONENT(PauseButton)

} // namespace steppe
