#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// Walks its object's navigation agent after `target`: the agent is sent to where the target stands once
// the target has moved more than `threshold` from the last destination, looked at every `repath` seconds.
// It ends within the agent's own stopping distance of the target; a target that is gone stops it.
class NavigationFollower : public Behaviour {
public:
    ObjectRef target;
    float repath = 0.25f;   // scaled seconds
    float threshold = 0.5f; // metres

    void Start() override;
    void Repath();

    static void describe(Describe<NavigationFollower>& d);

private:
    bool following_ = false;
};

} // namespace steppe
