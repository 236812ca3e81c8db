#pragma once

#include "platform/animation/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/EventList.h"

#include <string>

namespace steppe {

class Collider;
class Rigidbody;

// A horse that carries a rider. Mounting seats the rider on `saddle` (his own body switched off while he
// rides); while ridden, the input axes turn the horse (`horizontalAxis`) and walk it forward or back
// (`verticalAxis`), with its character controller when it has one.
class HorseController : public Behaviour {
public:
    float speed = 6;      // units per second at full axis
    float turnSpeed = 90; // degrees per second at full axis
    float swimSpeedFactor = 0.5f;
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    ObjectRef saddle;                 // where the rider sits; the horse itself when unset
    Vec3 dismountOffset{-1.5f, 0, 0}; // in the horse's own space
    Ref<Animator> animator;
    std::string moveBool = "Move";
    EventList onMount;    // receives the rider
    EventList onDismount; // receives the rider

    // False when the horse already has a rider or `rider` rides another horse.
    bool mount(GameObject& rider);
    void dismount();
    bool isMounted() const { return static_cast<bool>(rider_); }
    GameObject* rider() const { return rider_.get(); }

    void Update() override;

    static void describe(Describe<HorseController>& d);

private:
    void mountObject(ObjectRef rider);
    void mountPlayer();
    void setMoving(bool moving);

    ObjectRef rider_;
    Ref<Collider> riderBody_;
    Ref<Rigidbody> riderRigidbody_;
    bool moving_ = false;
};

} // namespace steppe
