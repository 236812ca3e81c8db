#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

class Figher;

// The hero's weapon trigger: reports a touched enemy to the fighter while an attack is under way.
class atak : public Behaviour {
public:
    Ref<Figher> Player;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;

    static void describe(Describe<atak>& d);

private:
    void OnCapsul();
    void Takip();
};

} // namespace steppe
