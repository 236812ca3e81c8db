#pragma once

#include "core/SharedFlags.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

#include <string>

namespace steppe {

class ItemManager;
class World;

// The level's weapon switch, on its button: puts the shop's sword, shield and bow into the hero's item
// manager, switches between sword mode and bow mode, and adapts the weapons to riding and swimming.
class Silah : public Behaviour, public SilahShared {
public:
    // The hero, who carries the scene's item manager.
    ObjectRef Player;
    int id = 0;
    int amount = 0;
    bool autoEquip = false;
    bool sword = false;
    bool bow = false;
    ObjectRef BowUi;
    ObjectRef SwordUi;
    bool BaslangictaEkle = false;
    // The button's pictures: `BW` in sword mode, `Swrd` in bow mode.
    std::string Swrd;
    std::string BW;
    int KilicId = 0;
    int KalkanId = 0;
    int YayId = 0;
    ObjectRef HorseSword1, HorseSword2;
    ObjectRef NormalSword1, NormalSword2, NormalSword3, NormalSword4;
    ObjectRef ShieldButton;
    ObjectRef MountButton;
    ObjectRef Water;

    void Awake() override;
    void Start() override;

    void SilahDegistir();
    void SilahSec();
    void SilahSc(float Time);
    void KilicSc();
    void KilicSec(float Time);
    void KalkanSec();
    void OkSec();
    void Started();
    void SilahEkle();
    void KilicEkle();
    void OkEkle();
    void KalkanEkle();
    void AddArrow();
    void SilahCikar();
    void Bin();
    void In();
    void BowActivate();
    void BtnUse();

    // Both areas of the scene's item manager emptied: the hero swims without weapons.
    static void AllRemove(World& world);
    // Sword mode again, shield and all, shortly after the hero leaves the water.
    static void AllAdd(World& world);

    static void describe(Describe<Silah>& d);

private:
    void computeIds(bool withBow);
    void findPlayer();
    ItemManager* items() const;
    void showSwordMode();
    void setPicture(const std::string& sprite);
};

} // namespace steppe
