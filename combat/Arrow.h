#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/physics/Rigidbody.h"

namespace steppe {

// An arrow in flight: points along its path, sticks into what it hits and lets its trail fade.
class Arrow : public Behaviour {
public:
    Ref<Rigidbody> body;
    bool hasCollided = false;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(Collision& collision) override;

    static void describe(Describe<Arrow>& d);

private:
    Routine Decay();
};

} // namespace steppe
