#pragma once

#include "platform/combatkit/CameraStateList.h"
#include "platform/engine/Behaviour.h"

#include <string>

namespace steppe {

// Follows `target` from behind, as the current camera state says: the look axes turn it around the
// target, scaled by the state's sensitivities, and it always looks at the target's head height. A wall
// between the target's head and the camera pulls the camera in front of it.
class FollowCamera : public Behaviour {
public:
    ObjectRef target;
    Ref<CameraStateList> states;
    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";

    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }

    void Start() override;
    void LateUpdate() override;

    static void describe(Describe<FollowCamera>& d);

private:
    float yaw_ = 0;
    float pitch_ = 10;
};

} // namespace steppe
