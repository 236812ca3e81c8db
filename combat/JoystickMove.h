#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/ui/DragHandler.h"

namespace steppe {

// The on-screen joystick knob: follows the finger inside its circle and springs back when released. Its
// offsets are in screen units, not normalised; the movement controller adds them to the input axes.
class JoystickMove : public Behaviour, public DragHandler {
public:
    // The one joystick of the scene; tests false once it is gone.
    inline static Ref<JoystickMove> instance;

    // Travel radius for a screen 960 units wide.
    float R = 90;
    float _r = 0;
    Vec2 centerPos;
    float _h = 0;
    float _v = 0;

    float H() const { return _h; }
    float V() const { return _v; }

    ~JoystickMove() override;
    void Awake() override;
    void Start() override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;

    static void describe(Describe<JoystickMove>& d);
};

} // namespace steppe
