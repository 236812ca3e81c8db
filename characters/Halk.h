#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/navigation/NavMeshAgent.h"

namespace steppe {

// A villager: walks out to a point of its own and, from the tenth second on, back and forth between it and
// where it started.
class Halk : public Behaviour {
public:
    Ref<NavMeshAgent> agent;
    Vec3 destination;
    Vec3 StartPos;
    // Set in the scene as an offset from the start; the world point of the far end once the villager starts.
    Vec3 Hedef;

    void Start() override;

    static void describe(Describe<Halk>& d);

private:
    void Baslangic();
};

} // namespace steppe
