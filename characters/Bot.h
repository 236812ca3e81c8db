#pragma once

#include "platform/animation/Animation.h"
#include "platform/engine/Behaviour.h"
#include "platform/media/AudioSource.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"

#include <string>

namespace steppe {

// An allied soldier: keeps near the hero while no enemy is about, runs to the nearest "Enemy" and strikes
// it with its hit box, switched on at the strike moment.
class Bot : public Behaviour {
public:
    float range = 0;
    float range2 = 0;
    int rangeOfTheView = 0;
    float maxHealth = 100;
    AnimationClip run;
    AnimationClip idle;
    AnimationClip dead;
    AnimationClip attackClip;
    bool impacted = false;
    float health = 0;
    std::string AtakSesi;
    bool soundplayed = false;
    ObjectRef player;
    ObjectRef blood;
    Vec3 kan;
    Ref<Animation> anim;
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
    void getHit(int damage);
    void KanAksin();
    static float Distance(Vec3 a, Vec3 b);

    static void describe(Describe<Bot>& d);

private:
    void chase();
    void dieMethod();
    bool nearHero() const;
    void stand();
    void goToHero();

    // The last search found a target; a target removed since then still ends the cycle after the death check.
    bool targetFound_ = false;
    bool dying_ = false;
};

} // namespace steppe
