#pragma once

#include "platform/engine/WorldService.h"

namespace steppe {

// How play in the current scene ended, whatever the scene is called: won once a completion step ran, lost
// once the game-over menu opened. A run's `--until won` and the bot read it; it writes nothing to the trace.
class LevelOutcome : public WorldService {
public:
    enum class State { Playing, Won, Lost };

    explicit LevelOutcome(World&) {}
    State state() const { return state_; }
    void sceneLoaded(const nlohmann::ordered_json&) override { state_ = State::Playing; }

    // Tell the outcome to whoever listens (a world without the service has no one); the first one stands.
    static void won(World& world);
    static void lost(World& world);

private:
    State state_ = State::Playing;
};

} // namespace steppe
