#pragma once

namespace steppe {

// A component that hears the pause event: registers with Pause when enabled, unregisters when disabled.
class PauseListener {
public:
    virtual void OnPause(bool paused) = 0;

protected:
    ~PauseListener() = default;
};

} // namespace steppe
