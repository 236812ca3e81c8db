#pragma once

#include "platform/combatkit/CameraState.h"
#include "platform/engine/Behaviour.h"

#include <string>
#include <vector>

namespace steppe {

// The third-person camera's states, one of them current. The sensitivity option tunes them by index.
class CameraStateList : public Behaviour {
public:
    std::vector<CameraState> states;
    int current = 0;

    // Null when the list is empty.
    const CameraState* currentState() const;
    CameraState* state(int index);
    void setState(int index);
    void setStateByName(const std::string& name);
    // Both sensitivities of one state; an index outside the list is ignored.
    void setSensitivity(int index, float value);

    static void describe(Describe<CameraStateList>& d);
};

} // namespace steppe
