#pragma once

#include "platform/combatkit/ItemManager.h"
#include "platform/engine/Behaviour.h"

namespace steppe {

class HorseController;

// The horse package's part on the hero: which horse he rides, and his weapons on horseback.
class Rider : public Behaviour {
public:
    // The hero's item manager; the one on this object when unset.
    Ref<ItemManager> itemManager;

    // Equips a carried item into its own area, without its animation. False when it is not carried.
    bool equipItem(int id);
    bool isRiding() const { return static_cast<bool>(horse_); }
    HorseController* horse() const { return horse_.get(); }
    void dismount();

    static void describe(Describe<Rider>& d);

private:
    friend class HorseController;
    void equipById(int id) { equipItem(id); }

    Ref<HorseController> horse_;
};

} // namespace steppe
