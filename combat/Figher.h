/*
 * Declares the fighter side of the combat components. While ThirdPersonController::attack is set,
 * the weapon trigger in combat/atak.cpp calls Vurus for an enemy it touches, or VurusHorse when
 * the inherited Mounted flag is set. The movement controller reads another inherited flag, dying,
 * whose sense is reversed: true lets the hero move, false plays the down clip and holds him still.
 */
#pragma once

#include "core/SharedFlags.h"
#include "platform/animation/AnimationClip.h"
#include "platform/engine/Behaviour.h"
#include "platform/ui/Button.h"

#include <string>

namespace steppe {

// Named here only inside Ref members, so declarations are enough; code that calls into them
// includes their headers.
class Animation;
class ArrowManager;
class CanManager;

// The hero's fighter controller: turns the attack buttons into sword attacks, bow shots and horseback
// strikes, and keeps the fighter's own small health.
class Figher : public Behaviour, public FigherShared {
public:
    AnimationClip attack1;
    AnimationClip attack2;
    AnimationClip attack3;
    AnimationClip attack4;
    AnimationClip attackArrow;
    AnimationClip attack;
    std::string Gaza1;
    std::string Gaza2;
    std::string Gaza3;
    std::string Gaza4;
    std::string Gaza;
    std::string hitSound;
    std::string SwordSound;
    int hasar = 0;
    int koruma = 0;
    int damage = 0;
    double impactTime = 0;
    bool impacted = false;
    float range2 = 0;
    float countDown = 0;
    int healBase = 100;
    float heal = 0;
    float CanZamani = 0;
    bool saldiri = true;
    bool saldiri2 = true;
    bool saldiri3 = true;
    bool saldiri4 = true;
    float timer1 = 0;
    float timer2 = 0;
    float timer3 = 0;
    float Soundtimer = 0;
    bool ses = true;
    // Separate from the movement controller's own dyer, which stops its down clip from being
    // replayed.
    bool dyer = false;
    // The weapon trigger does not look at this one; it picks the kind of hit by the inherited
    // Mounted.
    bool Mounted2 = false;
    Ref<Button> Saldir2;
    Ref<Button> Saldir3;
    Ref<Button> Saldir4;
    Ref<CanManager> theCM;
    Ref<ArrowManager> theAM;
    ObjectRef arrow;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void saldir();
    void saldir2();
    void saldir3();
    void saldir4();
    void zamnanci1();
    void zamnanci2();
    void zamnanci3();
    void SesZamanci();
    void Bow();
    void HorseAttack();
    void hpfull();
    void ResumeMethod();

    void Vurus();
    void VurusHorse();
    void getHit(int attack);

    static void describe(Describe<Figher>& d);

private:
    GameObject* FindClosestEnemy() const;
    void DusmanaBak();
    void dieMethod();
    void sesver();
    void AttackOff();
    void combatEscpaeCountDown();
    void restartCountDown();
    void shootArrow();
    void playOnce(const std::string& clip);
    bool attackPlaying() const;

    Ref<Animation> animation_;
};

} // namespace steppe
