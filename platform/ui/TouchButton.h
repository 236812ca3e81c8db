#pragma once

#include "platform/engine/Reflection.h"
#include "platform/ui/PointerHandler.h"

#include <string>

namespace steppe {

// An on-screen button that holds a named virtual button of the input layer ("Jump") while it is pressed.
class TouchButton : public Component, public PointerHandler {
public:
    std::string buttonName = "Jump";

    bool held() const { return held_; }

    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

    static void describe(Describe<TouchButton>& d);

private:
    void release();

    bool held_ = false;
    std::string pressedName_;
};

} // namespace steppe
