#pragma once

#include "core/MoneyManager.h"
#include "platform/engine/Behaviour.h"

namespace steppe {

// The exit volume: the hero, or a hostage, walking in wins the level.
class Level : public Behaviour {
public:
    ObjectRef LevelMenu;
    bool dying = false;
    bool die = false;
    Ref<MoneyManager> theMM;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void LevelAtla();

    static void describe(Describe<Level>& d);

private:
    void dieMethod();
};

} // namespace steppe
