#include "core/LevelOutcome.h"

#include "platform/engine/World.h"

namespace steppe {

void LevelOutcome::won(World& world) {
    // Only a run that reads the outcome makes the service, so a plain run holds nothing more.
    if (auto* outcome = world.findService<LevelOutcome>(); outcome && outcome->state_ == State::Playing)
        outcome->state_ = State::Won;
}

void LevelOutcome::lost(World& world) {
    if (auto* outcome = world.findService<LevelOutcome>(); outcome && outcome->state_ == State::Playing)
        outcome->state_ = State::Lost;
}

} // namespace steppe
