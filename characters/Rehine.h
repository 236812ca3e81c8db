#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/combatkit/HeroController.h"
#include "platform/engine/Behaviour.h"
#include "platform/physics/CharacterController.h"

namespace steppe {

class Animation;

// The hostage: follows the hero once it sees him and, beside him, plays its clip that passes a fixed amount
// to his fighter. Its tag "Rehine" lets it win a level at the exit.
class Rehine : public Behaviour {
public:
    float speed = 0;
    float range = 0;
    int rangeOfTheView = 0;
    Ref<CharacterController> controller;
    Ref<HeroController> player;
    int maxHealth = 100;
    AnimationClip run;
    AnimationClip idle;
    AnimationClip dead;
    AnimationClip attackClip;
    bool impacted = false;
    int health = 0;
    int attackStrenght = 0;

    void Start() override;
    void LateUpdate() override;

    void getHit(int damage);
    bool isDead() const;
    void attack();

    static void describe(Describe<Rehine>& d);

private:
    void Takip();
    void follow();
    void dieMethod();
    Animation* animation() const;
};

} // namespace steppe
