#pragma once

#include "characters/Mob.h"
#include "core/MoneyManager.h"
#include "platform/engine/Behaviour.h"

namespace steppe {

// The boss goal: the level is won 3.5 s after its boss soldier falls.
class Boss : public Behaviour {
public:
    Ref<Mob> target;
    bool dying = false;
    bool die = false;
    ObjectRef OverMenu;
    Ref<MoneyManager> theMM;

    void Start() override;
    void LateUpdate() override;
    void LevelAtla();
    void ResumeMethod();

    static void describe(Describe<Boss>& d);

private:
    void dieMethod();

    // The boss's object goes away during its own death; the watcher keeps it down.
    bool bossDown_ = false;
};

} // namespace steppe
