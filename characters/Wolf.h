/*
 * Declares a component whose public fields are its settings and the references that Start fills,
 * while the private methods are the moves BotAI chooses between. EnemyCatch writes the target and
 * BotAI reads it.
 */
#pragma once

#include "platform/animation/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/media/AudioSource.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"

namespace steppe {

// The companion wolf: the allied soldier's rule on an animator driven by the triggers "Attack", "Idle" and
// "Run". It never dies.
class Wolf : public Behaviour {
public:
    float range = 0;
    // Distance to the hero below which the wolf stands; range is the one for biting.
    float range2 = 0;
    int rangeOfTheView = 0;
    float maxHealth = 100;
    bool impacted = false;
    float health = 0;
    ObjectRef player;
    Ref<Animator> anim;
    Vec3 destination;
    Ref<NavMeshAgent> agent;
    ObjectRef EnemyClose;
    Ref<BoxCollider> box;
    Ref<AudioSource> aud;

    void Start() override;
    void OnCollisionEnter(Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    void EnemyCatch();
    void BotAI();
    void attack();
    bool isDead() const;
    static float Distance(Vec3 a, Vec3 b);

    static void describe(Describe<Wolf>& d);

private:
    void chase();
    void dieMethod();
    bool nearHero() const;
    void stand();
    void goToHero();
    void setStoppingDistance(float distance);
    void trigger(const char* set, const char* resetFirst, const char* resetSecond);

    // Result of the last search, kept apart from EnemyClose because that target may vanish before
    // the next search.
    bool targetFound_ = false;
};

} // namespace steppe
