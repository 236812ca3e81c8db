#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

#include <string>

namespace steppe {

class Image;

// The pause package's button: its click action toggles the pause, and its picture shows the status.
class PauseButton : public Component {
public:
    Ref<Image> image; // the picture to swap; the image on this object when not set
    std::string pausedSprite;
    std::string runningSprite;
    bool useEvent = true; // the package's event option: listeners hear of each change

    void OnEnable() override;
    void OnDisable() override;

    void TogglePause();
    void SetPaused(bool paused);
    // Shows the picture of a status; empty sprite names leave the picture alone.
    void showStatus(bool paused);

    static void describe(Describe<PauseButton>& d);
};

} // namespace steppe
