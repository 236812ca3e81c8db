#pragma once

#include "core/MoneyManager.h"
#include "platform/animation/AnimationClip.h"
#include "platform/combatkit/HeroController.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/EventList.h"

namespace steppe {

// The trustee: stands facing the hero and holds an entrusted item. Walking into him opens his dialog;
// taking the item fires the scene's story action.
class Emanetci : public Behaviour {
public:
    EventList OnAction;
    float range = 0;
    AnimationClip idle;
    Ref<HeroController> player;
    ObjectRef EmanetMenu;
    ObjectRef EmanetAlButton;
    ObjectRef EmanetAlindi;
    ObjectRef LeveMenu;
    bool EmanetAcik = false;
    bool Atlama = false;
    Ref<MoneyManager> theMM;

    void Start() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;

    void EmanetAl();
    void EmanetciKapat();
    void EmanetciAc();

    static void describe(Describe<Emanetci>& d);

private:
    void Takip();
};

} // namespace steppe
