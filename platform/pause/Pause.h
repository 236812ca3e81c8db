#pragma once

#include "platform/engine/WorldService.h"

#include <vector>

namespace steppe {

class PauseButton;
class PauseListener;

// The pause package: one paused status for the whole game. Setting it stops or restarts time, swaps the
// pause buttons' pictures and then, when the event option is on, tells every registered listener.
class Pause : public WorldService {
public:
    explicit Pause(World& world) : world_(world) {}

    static bool isPaused() { return paused_; }
    // Paused sets the time scale to 0, running to 1; the event is raised even when the status is unchanged.
    void setStatus(bool paused);
    void toggle() { setStatus(!paused_); }

    void addListener(PauseListener& listener);
    void removeListener(PauseListener& listener);
    // The event option; on unless a pause button in the scene turns it off.
    bool raisesEvent() const { return raisesEvent_; }
    void setRaisesEvent(bool on) { raisesEvent_ = on; }

    void addButton(PauseButton& button);
    void removeButton(PauseButton& button);

private:
    // The rules keep one paused status across scenes and worlds, as a static.
    inline static bool paused_ = false;

    World& world_;
    bool raisesEvent_ = true;
    std::vector<PauseListener*> listeners_;
    std::vector<PauseButton*> buttons_;
};

} // namespace steppe
