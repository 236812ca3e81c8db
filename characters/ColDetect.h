#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// A deer's side sensor, a trigger volume right under the deer: the hero walking in sends the deer off to
// the side its flags say.
class ColDetect : public Behaviour {
public:
    bool sag = false;
    bool sol = false;

    void OnTriggerEnter(Collider& other) override;

    static void describe(Describe<ColDetect>& d);
};

} // namespace steppe
