#pragma once

#include "platform/animation/Animation.h"
#include "platform/engine/Behaviour.h"
#include "platform/navigation/NavMeshAgent.h"

namespace steppe {

// A deer: walks the navigation mesh, flees to one side when the hero enters a side sensor, runs off when
// hit, and leaves its body behind when it dies.
class Geyik : public Behaviour {
public:
    AnimationClip run;
    AnimationClip idle;
    AnimationClip dead;
    Ref<Animation> anim;
    bool sag = false;
    bool sol = false;
    bool die = false;
    Ref<NavMeshAgent> agent;
    Vec3 destination;

    void Start() override;

    void Yenile();
    void Idle();
    void Run();
    void HitedRun();
    void Sag();
    void Sol();
    void Dead();
    void DestroyCapsule();
    void Destroy();

    static void describe(Describe<Geyik>& d);

private:
    void flee(Vec3 offset, std::initializer_list<double> refreshes);
};

} // namespace steppe
