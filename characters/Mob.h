#pragma once

#include "platform/animation/Animation.h"
#include "platform/engine/Behaviour.h"
#include "platform/navigation/NavMeshAgent.h"

namespace steppe {

// An enemy soldier: chases the nearest "Player", strikes when close, bleeds, and counts one kill when it
// dies.
class Mob : public Behaviour {
public:
    float speed = 0;
    float range = 0;
    int rangeOfTheView = 0;
    int maxHealth = 100;
    AnimationClip run;
    AnimationClip idle;
    AnimationClip dead;
    AnimationClip attackClip;
    bool impacted = false;
    int health = 0;
    int attackStrenght = 0;
    ObjectRef opponent;
    ObjectRef blood;
    Vec3 kan;
    Vec3 destination;
    Ref<NavMeshAgent> agent;
    int ArrowDamage = 0;
    ObjectRef EnemyClose;
    Ref<Animation> _animation;

    void Start() override;
    void OnCollisionEnter(Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    void getHit(int damage);
    void KanAksin();
    void EnemyCatch();
    void attack();
    bool isDead() const;
    static float Distance(Vec3 a, Vec3 b);

    static void describe(Describe<Mob>& d);

private:
    void EnemyAI();
    void chase();
    void dieMethod();
    void arrowHit(const GameObject& other);

    // The last search found a target; a target removed since then still ends the cycle after the death check.
    bool targetFound_ = false;
    bool dying_ = false;
};

} // namespace steppe
