#pragma once

#include "platform/animation/Animation.h"
#include "platform/engine/Behaviour.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <string>

namespace steppe {

// The allied wolf: keeps close to the hero, bites the nearest enemy soldier, carries its own floating
// health bar, and at its death may end the game.
class Kurt : public Behaviour {
public:
    float speed = 0;
    float range = 0;
    float range2 = 0;
    int rangeOfTheView = 0;
    Ref<CharacterController> controller;
    float maxHealth = 100;
    AnimationClip run;
    AnimationClip idle;
    AnimationClip dead;
    AnimationClip attackClip;
    bool impacted = false;
    float health = 0;
    int attackStrenght = 0;
    ObjectRef player;
    ObjectRef opponent;
    ObjectRef OverMenu;
    Ref<Image> Canbar;
    Ref<Canvas> CanbarArka;
    float healthPercentage = 0;
    std::string AtakSesi;
    bool soundplayed = false;

    void Start() override;
    void LateUpdate() override;

    void getHit(int damage);
    bool isDead() const;
    void attack();

    static void describe(Describe<Kurt>& d);

private:
    GameObject* FindClosestEnemy() const;
    void chase();
    void dieMethod();
    void follow();
    void walkForward();
    Animation* animation() const;
};

} // namespace steppe
