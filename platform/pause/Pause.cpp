/*
 * Applies a pause to the world's clock, then to the registered buttons and listeners. Both lists
 * hold plain pointers that are not owned, so whoever registers must unregister before it dies.
 */
#include "platform/pause/Pause.h"

#include "platform/engine/World.h"
#include "platform/pause/PauseButton.h"
#include "platform/pause/PauseListener.h"

#include <algorithm>

namespace steppe {

void Pause::setStatus(bool paused) {
    paused_ = paused;
    world_.setTimeScale(paused ? 0 : 1);
    // Walks a copy, so a change to buttons_ during the loop cannot upset it.
    for (PauseButton* button : std::vector<PauseButton*>(buttons_))
        button->showStatus(paused);
    if (!raisesEvent_) return;
    // A listener may hide panels that unregister others: call only those still registered.
    for (PauseListener* listener : std::vector<PauseListener*>(listeners_))
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->OnPause(paused);
}

// Adding twice has no effect; listeners are called in the order they were added.
void Pause::addListener(PauseListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void Pause::removeListener(PauseListener& listener) {
    std::erase(listeners_, &listener);
}

void Pause::addButton(PauseButton& button) {
    if (std::find(buttons_.begin(), buttons_.end(), &button) == buttons_.end()) buttons_.push_back(&button);
}

void Pause::removeButton(PauseButton& button) {
    std::erase(buttons_, &button);
}

} // namespace steppe
