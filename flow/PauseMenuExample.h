#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/pause/PauseListener.h"

namespace steppe {

// The pause menu: shown while the game is paused, with the hero's melee input off meanwhile.
class PauseMenuExample : public Behaviour, public PauseListener {
public:
    ObjectRef panel;
    ObjectRef Player;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPause(bool paused) override;
    void ResumeGame();

    static void describe(Describe<PauseMenuExample>& d);
};

} // namespace steppe
