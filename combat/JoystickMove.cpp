#include "combat/JoystickMove.h"

#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"

namespace steppe {

void JoystickMove::describe(Describe<JoystickMove>& d) {
    d.field("R", &JoystickMove::R).atLeast(0);
    d.field("_r", &JoystickMove::_r);
    d.field("centerPos", &JoystickMove::centerPos);
    d.field("_h", &JoystickMove::_h);
    d.field("_v", &JoystickMove::_v);
}

JoystickMove::~JoystickMove() {
    // Compared by handle, not resolved: the world may be tearing down. A handle left behind would outlive
    // the world it points into.
    if (instance == Ref<JoystickMove>(this)) instance.reset();
}

void JoystickMove::Awake() {
    if (instance && instance.get() != this) {
        world().destroy(gameObject());
        return;
    }
    instance = this;
}

namespace {

Vec2 knobPosition(const JoystickMove& joystick) {
    if (const auto* rect = joystick.getComponent<RectTransform>()) return rect->screenPosition();
    Vec3 p = joystick.transform().position();
    return {p.x, p.y};
}

// The knob goes to `p`, or to the edge of its circle in the finger's direction.
void place(JoystickMove& joystick, Vec2 p) {
    Vec2 d = p - joystick.centerPos;
    float length = d.magnitude();
    if (length > joystick._r) p = joystick.centerPos + d / length * joystick._r;
    if (auto* rect = joystick.getComponent<RectTransform>())
        rect->setScreenPosition(p);
    else
        joystick.transform().setPosition({p.x, p.y, 0});
    joystick._h = p.x - joystick.centerPos.x;
    joystick._v = p.y - joystick.centerPos.y;
}

} // namespace

void JoystickMove::Start() {
    _r = R * (static_cast<float>(world().service<Screen>().width()) / 960.0f);
    centerPos = knobPosition(*this);
}

void JoystickMove::OnDrag(const PointerEvent& event) {
    place(*this, event.position - Vec2{20, 20});
}

void JoystickMove::OnEndDrag(const PointerEvent&) {
    place(*this, centerPos);
}

STEPPE_COMPONENT(JoystickMove)

} // namespace steppe
