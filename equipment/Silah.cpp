#include "equipment/Silah.h"

#include "combat/ArrowManager.h"
#include "combat/CanBari.h"
#include "combat/Figher.h"
#include "core/Show.h"
#include "platform/animation/Animator.h"
#include "platform/combatkit/BowController.h"
#include "platform/combatkit/ItemManager.h"
#include "platform/engine/SceneView.h"
#include "platform/engine/World.h"
#include "platform/riding/HorseBow.h"
#include "platform/storage/StoreService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <array>
#include <span>

namespace steppe {

namespace {

// The switch's own button shows the mode, is held between switches and lets go of the aim.
void checkSwitch(const Silah& silah, const SceneView& scene, ValidationReport& report) {
    const GameObject& button = silah.gameObject();
    if (!button.getComponent<Image>()) report.refuse("its object has no Image to show the mode");
    if (!button.getComponent<Button>()) report.refuse("its object has no Button to hold between switches");
    if (!button.getComponent<ArrowManager>())
        report.refuse("its object has no ArrowManager to let go of the aim");
    const ItemManager* items = scene.findObjectOfType<ItemManager>();
    if (!items)
        report.refuse("the scene has no ItemManager to carry the weapons");
    else if (!items->startItems.empty())
        report.warn("the hero's ItemManager has startItems, which the weapon switch adds again");
    // Walks the objects in scene order and stops at the switch's own object, so only a CanBari
    // placed ahead of it is reported, and only the first one.
    for (const auto& object : scene.objects()) {
        if (object.get() == &silah.gameObject()) break;
        if (object->getComponent<CanBari>()) {
            report.warn("the action bar on \"" + object->name() + "\" comes before the weapon switch");
            break;
        }
    }
}

} // namespace

void Silah::describe(Describe<Silah>& d) {
    d.shared("Mount", &Silah::Mount);
    d.shared("Swimmming", &Silah::Swimmming);
    d.field("Player", &Silah::Player);
    d.field("id", &Silah::id);
    d.field("amount", &Silah::amount).atLeast(0);
    d.field("autoEquip", &Silah::autoEquip);
    d.field("sword", &Silah::sword);
    d.field("bow", &Silah::bow);
    d.field("BowUi", &Silah::BowUi).required();
    d.field("SwordUi", &Silah::SwordUi).required();
    d.field("BaslangictaEkle", &Silah::BaslangictaEkle);
    d.field("Swrd", &Silah::Swrd);
    d.field("BW", &Silah::BW);
    d.field("KilicId", &Silah::KilicId);
    d.field("KalkanId", &Silah::KalkanId);
    d.field("YayId", &Silah::YayId);
    d.field("HorseSword1", &Silah::HorseSword1);
    d.field("HorseSword2", &Silah::HorseSword2);
    d.field("NormalSword1", &Silah::NormalSword1);
    d.field("NormalSword2", &Silah::NormalSword2);
    d.field("NormalSword3", &Silah::NormalSword3);
    d.field("NormalSword4", &Silah::NormalSword4);
    d.field("ShieldButton", &Silah::ShieldButton);
    d.field("MountButton", &Silah::MountButton);
    d.field("Water", &Silah::Water);
    // Some of these methods are also started by name through invoke, for example "SilahSec" and
    // "BtnUse", so renaming one means changing those strings too.
    d.method("SilahDegistir", &Silah::SilahDegistir);
    d.method("SilahSec", &Silah::SilahSec);
    d.method("SilahSc", &Silah::SilahSc);
    d.method("KilicSc", &Silah::KilicSc);
    d.method("KilicSec", &Silah::KilicSec);
    d.method("KalkanSec", &Silah::KalkanSec);
    d.method("OkSec", &Silah::OkSec);
    d.method("Started", &Silah::Started);
    d.method("SilahEkle", &Silah::SilahEkle);
    d.method("KilicEkle", &Silah::KilicEkle);
    d.method("OkEkle", &Silah::OkEkle);
    d.method("KalkanEkle", &Silah::KalkanEkle);
    d.method("AddArrow", &Silah::AddArrow);
    d.method("SilahCikar", &Silah::SilahCikar);
    d.method("Bin", &Silah::Bin);
    d.method("In", &Silah::In);
    d.method("BowActivate", &Silah::BowActivate);
    d.method("BtnUse", &Silah::BtnUse);
    d.checkScene(&checkSwitch);
}

namespace {

// Ties a selection key to an item id. The ids cannot be worked out from the key's number: Kilic5
// is 27 but Kilic6 is 3, and Kalkan5 is 33 but Kalkan6 is 1.
struct KeyId {
    const char* key;
    int id;
};

constexpr std::array<KeyId, 8> kSwords = {{{"Kilic1", 23},
                                           {"Kilic2", 24},
                                           {"Kilic3", 25},
                                           {"Kilic4", 26},
                                           {"Kilic5", 27},
                                           {"Kilic6", 3},
                                           {"Kilic7", 4},
                                           {"Kilic8", 5}}};
constexpr std::array<KeyId, 7> kShields = {{{"Kalkan1", 29},
                                            {"Kalkan2", 30},
                                            {"Kalkan3", 31},
                                            {"Kalkan4", 32},
                                            {"Kalkan5", 33},
                                            {"Kalkan6", 1},
                                            {"Kalkan7", 2}}};

// Without any other of its family chosen, the first item is the one carried.
void defaultFirst(PlainStore& plain, std::span<const KeyId> family) {
    // The family must not be empty, since both subspan(1) and front() need a first entry. With
    // Kilic4 at 1 the function returns and leaves Kilic1 as it was; with none of the others at 1
    // it sets Kilic1.
    for (const KeyId& item : family.subspan(1))
        if (plain.getInt(item.key) == 1) return;
    plain.setInt(family.front().key, 1);
}

// Every key that reads 1 overwrites the id, so the last one listed wins.
void readId(PlainStore& plain, std::span<const KeyId> family, int& id) {
    // With Kilic1 and Kilic4 both at 1, the id becomes 23 and then 26, so a default left on the
    // first item does not hide a later choice. With no key at 1 the id would keep its old value.
    for (const KeyId& item : family)
        if (plain.getInt(item.key) == 1) id = item.id;
}

// Off and on again, back to its first state.
void restart(Animator* animator) {
    // animatorOf gives null when the scene has no such bow, so this case is normal.
    if (!animator) return;
    animator->setEnabled(false);
    animator->setEnabled(true);
    animator->rebind();
}

// The animator a bow plays through: the one it names, else its object's own.
template <class Bow>
Animator* animatorOf(Bow* bow) {
    if (!bow) return nullptr;
    return bow->animator ? bow->animator.get() : bow->gameObject().template getComponent<Animator>();
}

} // namespace

// The defaults are written before the ids are read, so at least one key per family is 1 and both
// ids get a value. For the bow, Yay3 is tested before Yay2, giving 0 or 28, and 20 stands for
// neither; Yay1 itself is not read. Without withBow, YayId stays as it was.
void Silah::computeIds(bool withBow) {
    PlainStore& plain = world().service<StoreService>().plain();
    // Sword 1 and shield 1 are carried while no other of their family is chosen.
    defaultFirst(plain, kSwords);
    defaultFirst(plain, kShields);
    // The chosen sword and shield, by their keys.
    readId(plain, kSwords, KilicId);
    readId(plain, kShields, KalkanId);
    // The chosen bow: bow 3 before bow 2 before bow 1.
    if (withBow) YayId = plain.getInt("Yay3") == 1 ? 0 : plain.getInt("Yay2") == 1 ? 28 : 20;
}

void Silah::findPlayer() {
    auto* manager = world().findObjectOfType<ItemManager>();
    Player = manager ? ObjectRef(&manager->gameObject()) : ObjectRef();
}

ItemManager* Silah::items() const {
    // Null when no player was found or it has no ItemManager; callers test for this and skip the
    // equipping.
    return Player ? Player->getComponent<ItemManager>() : nullptr;
}

void Silah::Awake() {
    computeIds(true);
    // Flags a mounted or swimming level left behind must not reach behaviours that start before this one.
    Mount = false;
    Swimmming = false;
    invoke("BtnUse", 2.5);
    findPlayer();
    Water = world().find("Water");
    if (BaslangictaEkle) invoke("SilahSec", 0.7);
}

// Clearing sword lets the delayed SilahSec pass its own check. Awake has queued one as well;
// whichever runs second finds sword set and returns, unless something cleared it in between.
void Silah::Start() {
    computeIds(false);
    Swimmming = false;
    Mount = false;
    findPlayer();
    autoEquip = false;
    sword = false;
    if (BaslangictaEkle) invoke("SilahSec", 0.1);
}

// The delays keep an order: bow, sword and shield are added at 0.2, 0.3 and 0.4 s, and only then
// does SilahSec equip at 0.5 s. findPlayer comes first because the adding does nothing without a
// player.
void Silah::Started() {
    findPlayer();
    autoEquip = false;
    invoke("OkEkle", 0.2);
    invoke("KilicEkle", 0.3);
    invoke("KalkanEkle", 0.4);
    invoke("SilahSec", 0.5);
}

void Silah::SilahEkle() {
    if (ItemManager* manager = items()) manager->addItem(id, amount, autoEquip);
}

void Silah::KilicEkle() {
    id = KilicId;
    SilahEkle();
}

void Silah::OkEkle() {
    id = YayId;
    SilahEkle();
}

void Silah::KalkanEkle() {
    id = KalkanId;
    // While swimming no shield is added, though id has already changed.
    if (!Swimmming) SilahEkle();
}

void Silah::AddArrow() {
    id = 21;
    amount = 50;
    SilahEkle();
}

void Silah::setPicture(const std::string& sprite) {
    if (auto* image = getComponent<Image>()) image->sprite = sprite;
}

// Sword mode's bars and picture: the sword bar in, the bow bar out, the shield button on foot.
void Silah::showSwordMode() {
    show(SwordUi, true);
    show(BowUi, false);
    if (ShieldButton && !Mount) ShieldButton->setActive(true);
    setPicture(BW);
}

void Silah::SilahSec() {
    // Not while swimming, nor with the sword already in hand.
    if (sword || Swimmming) return;
    // The sword replaces the bow.
    sword = true;
    bow = false;
    // The chosen sword into the hand.
    if (ItemManager* manager = items()) {
        // Slot 0 holds the sword or the bow, slot 1 the shield. The slot is emptied before the new
        // weapon goes in.
        manager->unequip(0);
        manager->equip(KilicId, 0);
    }
    // On foot and out of the water the shield follows half a second later.
    if (!Mount && !Swimmming) invoke("KalkanSec", 0.5);
    // The sword bar and its picture.
    showSwordMode();
}

void Silah::SilahSc(float Time) {
    invoke("SilahSec", Time);
}

// A lighter form of SilahSec: it neither empties slot 0 first nor queues the shield.
void Silah::KilicSc() {
    if (sword || Swimmming) return;
    sword = true;
    bow = false;
    if (ItemManager* manager = items()) manager->equip(KilicId, 0);
    showSwordMode();
}

void Silah::KilicSec(float Time) {
    invoke("KilicSc", Time);
}

void Silah::KalkanSec() {
    // SilahSec queues this half a second ahead. If the hero has changed to the bow by then, the
    // shield is no longer wanted.
    if (!sword) return;
    if (ItemManager* manager = items()) {
        manager->unequip(1);
        manager->equip(KalkanId, 1);
    }
}

void Silah::OkSec() {
    // Not while swimming, nor with the bow already in hand.
    if (bow || Swimmming) return;
    // The bow replaces the sword.
    sword = false;
    bow = true;
    // The chosen bow into the hand; the shield stays where it is.
    if (ItemManager* manager = items()) {
        manager->unequip(0);
        manager->equip(YayId, 0);
    }
    // The bow bar and its picture.
    show(BowUi, true);
    show(SwordUi, false);
    setPicture(Swrd);
    // On foot the bows' animators start again.
    if (!Mount) invoke("BowActivate", 0.1);
    // The aim is dropped.
    if (auto* arrows = getComponent<ArrowManager>()) arrows->AimFalse();
}

// Anything that is not sword mode, including neither flag set, leads to the sword. While swimming
// it returns before the button is disabled, so no wait begins.
void Silah::SilahDegistir() {
    // No switch while swimming.
    if (Swimmming) return;
    // The other weapon into the hand; the button shows the one to switch back to.
    if (sword) {
        OkSec();
        setPicture(Swrd);
    } else {
        SilahSec();
        setPicture(BW);
    }
    // At most one switch every 2 s.
    if (auto* button = getComponent<Button>()) button->setInteractable(false);
    invoke("BtnUse", 2);
}

void Silah::BtnUse() {
    if (auto* button = getComponent<Button>()) button->setInteractable(true);
}

void Silah::SilahCikar() {
    if (ItemManager* manager = items()) manager->unequip(0);
}

void Silah::Bin() {
    // On horseback.
    Mount = true;
    // A swimming hero mounts with the sword in hand.
    if (Swimmming) {
        // Sets sword mode by hand, because SilahSec returns at once while Swimmming is true.
        sword = true;
        bow = false;
        if (ItemManager* manager = items()) manager->equip(KilicId, 0);
        show(SwordUi, true);
        show(BowUi, false);
    }
    // The horse swords replace the ones on foot.
    for (const ObjectRef* normal : {&NormalSword1, &NormalSword2, &NormalSword3, &NormalSword4})
        show(*normal, false);
    show(HorseSword1, true);
    show(HorseSword2, true);
    // From the saddle the water is on its own layer.
    if (Water) Water->setLayer("Water");
    // No shield on horseback.
    if (ItemManager* manager = items()) manager->unequip(1);
    // The dismount button.
    show(MountButton, true);
}

void Silah::In() {
    // The fighter leaves horseback too: a strike from the saddle would otherwise keep it from ever
    // attacking on foot again.
    Mount = false;
    Figher::Mounted = false;
    // The swords on foot come back; only the second horse sword is put away.
    for (const ObjectRef* normal : {&NormalSword1, &NormalSword2, &NormalSword3, &NormalSword4})
        show(*normal, true);
    show(HorseSword2, false);
    // On foot the water is a trigger again.
    if (Water) Water->setLayer("Triggers");
    // The bows' animators start again.
    BowActivate();
}

// Restarts the animators of both the foot bow and the horse bow; one that is not in the scene is
// skipped.
void Silah::BowActivate() {
    restart(animatorOf(world().findObjectOfType<BowController>()));
    restart(animatorOf(world().findObjectOfType<HorseBow>()));
}

void Silah::AllRemove(World& world) {
    if (auto* manager = world.findObjectOfType<ItemManager>()) {
        manager->unequip(0);
        manager->unequip(1);
    }
}

void Silah::AllAdd(World& world) {
    // sword is cleared because SilahSec would otherwise return without equipping anything. The
    // hero comes back in sword mode even if the bow was in use before.
    if (auto* silah = world.findObjectOfType<Silah>()) {
        silah->sword = false;
        silah->invoke("SilahSec", 0.15);
    }
}

STEPPE_COMPONENT(Silah)

} // namespace steppe
