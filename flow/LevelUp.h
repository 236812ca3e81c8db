#pragma once

#include "core/MoneyManager.h"
#include "platform/engine/Behaviour.h"

namespace steppe {

// The kill goal: the level is won once the kill counter reaches `GerekliExperience`.
class LevelUp : public Behaviour {
public:
    bool dying = false;
    bool die = false;
    ObjectRef LevelMenu;
    float GerekliExperience = 0;
    Ref<MoneyManager> theMM;

    void Start() override;
    void LateUpdate() override;
    void LevelAtla();
    void ResumeMethod();

    static void describe(Describe<LevelUp>& d);

private:
    void dieMethod();
};

} // namespace steppe
