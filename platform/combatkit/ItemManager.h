#pragma once

#include "platform/animation/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/EventList.h"

#include <array>
#include <string>
#include <vector>

namespace steppe {

struct ItemDefinition;

// An item the hero carries: its id from the item list and how many.
struct CarriedItem {
    int id = 0;
    int amount = 0;
};

// What the hero carries and holds. Items come by id from the item list; equipping puts a carried item into
// area 0 (sword or bow) or area 1 (shield). Each add, equip and unequip writes an `item` trace line.
class ItemManager : public Behaviour {
public:
    static constexpr int kAreas = 2;
    static constexpr int kEmpty = -1;

    // Added, amount 1 each, when the hero is created.
    std::vector<int> startItems;
    // Optional: told `equipTrigger` when an item is equipped with its animation.
    Ref<Animator> animator;
    std::string equipTrigger = "Equip";
    EventList onEquip;   // receives the item id
    EventList onUnequip; // receives the item id

    // Carries `amount` more of item `id`; a sword, shield or bow is carried once, whatever the amount. With
    // `autoEquip` it is also equipped into its area, animated. An id the item list does not hold is refused
    // with an error line. The `add` line names the amount given.
    bool addItem(int id, int amount, bool autoEquip);
    // The same add, at the next frame.
    void addItemLater(int id, int amount, bool autoEquip);
    // Null when the hero does not carry it.
    const CarriedItem* findItem(int id) const;
    int amountOf(int id) const;
    // Takes `amount` away; false, and nothing taken, when fewer are carried.
    bool useItem(int id, int amount);

    // Puts a carried item into area 0 or 1, in place of what was there. Refused (false, a log line) for an
    // item not carried or one that does not go into that area.
    bool equip(int id, int area, bool withAnimation = false);
    void unequip(int area);
    // kEmpty when nothing is equipped there.
    int equipped(int area) const;

    void Awake() override;
    void Update() override;

    static void describe(Describe<ItemManager>& d);

private:
    struct PendingAdd {
        int id = 0;
        int amount = 0;
        bool autoEquip = false;
        int frame = 0;
    };
    void traceItem(const char* op, int id, int area, int amount);
    void addById(int id) { addItem(id, 1, false); }
    void equipById(int id);

    std::vector<CarriedItem> carried_;
    std::array<int, kAreas> equipped_{kEmpty, kEmpty};
    std::vector<PendingAdd> pending_;
};

} // namespace steppe
