#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/pause/PauseListener.h"

namespace steppe {

// The second panel shown while the game is paused.
class GameOver : public Behaviour, public PauseListener {
public:
    ObjectRef panel;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPause(bool paused) override;
    void ResumeGame();

    static void describe(Describe<GameOver>& d);
};

} // namespace steppe
