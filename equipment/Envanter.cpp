#include "equipment/Envanter.h"

#include "combat/ThirdPersonController.h"
#include "core/Show.h"
#include "flow/Gorev.h"
#include "flow/Mission.h"
#include "platform/engine/SceneView.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

#include <array>
#include <span>
#include <string>

namespace steppe {

namespace {

// A model of the loadout: its field, the scene name that fills it when empty, its selection key.
struct Model {
    ObjectRef Envanter::*field;
    const char* name;
    const char* key;
};

constexpr std::array<Model, 9> kSwords = {{{&Envanter::Kilic1, "Klc1", "Kilic1"},
                                           {&Envanter::Kilic2, "Klc2", "Kilic2"},
                                           {&Envanter::Kilic3, "Klc3", "Kilic3"},
                                           {&Envanter::Kilic4, "Klc4", "Kilic4"},
                                           {&Envanter::Kilic5, "Klc5", "Kilic5"},
                                           {&Envanter::Kilic6, "Klc6", "Kilic6"},
                                           {&Envanter::Kilic7, "Klc7", "Kilic7"},
                                           {&Envanter::Kilic8, "Klc8", "Kilic8"},
                                           {&Envanter::Kilic9, "Klc9", "Kilic9"}}};
constexpr std::array<Model, 7> kShields = {{{&Envanter::Kalkan1, "Kalkan1", "Kalkan1"},
                                            {&Envanter::Kalkan2, "Kalkan2", "Kalkan2"},
                                            {&Envanter::Kalkan3, "Kalkan3", "Kalkan3"},
                                            {&Envanter::Kalkan4, "Kalkan4", "Kalkan4"},
                                            {&Envanter::Kalkan5, "Kalkan5", "Kalkan5"},
                                            {&Envanter::Kalkan6, "Kalkan6", "Kalkan6"},
                                            {&Envanter::Kalkan7, "Kalkan7", "Kalkan7"}}};
constexpr std::array<Model, 4> kOthers = {{{&Envanter::Yay1, "Yay1", "Yay1"},
                                           {&Envanter::Yay2, "Yay2", "Yay2"},
                                           {&Envanter::YayCantasi, "YayCantasi", nullptr},
                                           {&Envanter::Bozkurt, "Bozkurt", "Bozkurt"}}};

// The mission behaviours read the companion's key before the loadout does.
void checkOrder(const Envanter& loadout, const SceneView& scene, ValidationReport& report) {
    bool after = false;
    for (const auto& object : scene.objects()) {
        if (object.get() == &loadout.gameObject()) after = true;
        if (after && (object->getComponent<Mission>() || object->getComponent<Gorev>()) &&
            object.get() != &loadout.gameObject())
            report.warn("the mission behaviours on \"" + object->name() + "\" come after the loadout");
    }
}

} // namespace

void Envanter::describe(Describe<Envanter>& d) {
    d.field("Tarvan", &Envanter::Tarvan);
    d.field("Selvar", &Envanter::Selvar);
    d.field("Kemrin", &Envanter::Kemrin);
    d.field("Yay1", &Envanter::Yay1);
    d.field("Yay2", &Envanter::Yay2);
    d.field("YayCantasi", &Envanter::YayCantasi);
    for (const Model& sword : kSwords)
        d.field(sword.key, sword.field);
    for (const Model& shield : kShields)
        d.field(shield.key, shield.field);
    d.field("Bozkurt", &Envanter::Bozkurt);
    d.field("SaldirYay", &Envanter::SaldirYay);
    d.field("SaldirKilic", &Envanter::SaldirKilic);
    d.field("Saldir2", &Envanter::Saldir2);
    d.field("Saldir3", &Envanter::Saldir3);
    d.field("Saldir4", &Envanter::Saldir4);
    d.field("Gorevix", &Envanter::Gorevix);
    d.method("KiliciSec", &Envanter::KiliciSec);
    d.method("YayiSec", &Envanter::YayiSec);
    d.checkScene(&checkOrder);
}

void Envanter::Start() {
    GuardedStore& guarded = world().service<StoreService>().guarded();
    // The chosen hero's body shows.
    bool selvar = guarded.getInt("Selvar") == 1;
    bool kemrin = !selvar && guarded.getInt("Kemrin") == 1;
    show(Tarvan, !selvar && !kemrin);
    show(Selvar, selvar);
    show(Kemrin, kemrin);
    // Models the scene left empty, by name: active objects only.
    for (auto family :
         {std::span<const Model>(kOthers), std::span<const Model>(kSwords), std::span<const Model>(kShields)})
        for (const Model& model : family)
            if (!(this->*model.field)) this->*model.field = world().find(model.name);
    // The first sword and shield are always selected on the guarded side.
    guarded.setInt("Kilic1", 1);
    guarded.setInt("Kalkan1", 1);
    // The mission panel, closed after every choice.
    Gorevix = world().findObjectOfType<Gorev>();
    // Bows and every spare sword and shield hidden; shields 6 and 7 keep the state the scene gave them.
    show(Yay1, false);
    show(Yay2, false);
    show(YayCantasi, false);
    for (const Model& sword : std::span(kSwords).subspan(1))
        show(this->*sword.field, false);
    for (const Model& shield : std::span(kShields).subspan(1, 4))
        show(this->*shield.field, false);
    show(Bozkurt, false);
    show(Kilic1, true);
    show(Kalkan1, true);
    // Sword mode.
    KiliciSec();
    // Bow 3 has no model: bow 1 stands in for it.
    if (guarded.getInt("Yay1") != 1 && guarded.getInt("Yay2") != 1) guarded.setInt("Yay1", 1);
    // The companion shows when chosen, else goes.
    if (guarded.getInt("Bozkurt") == 1) {
        show(Bozkurt, true);
    } else if (Bozkurt) {
        Bozkurt->setActive(false);
        world().destroy(*Bozkurt, 2);
    }
}

namespace {

// Sword mode for one family: each model whose key is 1 shown (hiding the first one unless it is that
// one), each other one hidden and removed; a model removed before is passed over.
void showChosen(Envanter& loadout, std::span<const Model> family, World& world) {
    GuardedStore& guarded = world.service<StoreService>().guarded();
    ObjectRef& first = loadout.*family.front().field;
    show(first, false);
    for (size_t n = 0; n < family.size(); ++n) {
        ObjectRef& model = loadout.*family[n].field;
        if (guarded.getInt(family[n].key) == 1 && model) {
            model->setActive(true);
            if (n > 0) show(first, false);
        } else if (model) {
            model->setActive(false);
            world.destroy(*model, 2);
        }
    }
}

} // namespace

void Envanter::KiliciSec() {
    // Not in the middle of an attack.
    if (ThirdPersonController::attack) return;
    // The sword's attack buttons in, the bows and quiver out.
    show(SaldirYay, false);
    show(SaldirKilic, true);
    show(Saldir2, true);
    show(Saldir3, true);
    show(Saldir4, true);
    show(YayCantasi, false);
    show(Yay1, false);
    show(Yay2, false);
    // The chosen sword and shield.
    showChosen(*this, kSwords, world());
    showChosen(*this, kShields, world());
    // The inventory closes.
    if (Gorevix) Gorevix->EnvanterKapat();
}

void Envanter::YayiSec() {
    // Not in the middle of an attack.
    if (ThirdPersonController::attack) return;
    GuardedStore& guarded = world().service<StoreService>().guarded();
    // The chosen bow; bow 2 puts sword 1 away.
    show(Yay1, guarded.getInt("Yay1") == 1);
    if (guarded.getInt("Yay2") == 1) {
        show(Yay2, true);
        show(Kilic1, false);
    } else {
        show(Yay2, false);
    }
    // The quiver and the bow's attack button in, the sword's out.
    show(YayCantasi, true);
    show(SaldirYay, true);
    show(SaldirKilic, false);
    show(Saldir2, false);
    show(Saldir3, false);
    show(Saldir4, false);
    // Hidden, never removed: sword mode brings them back.
    for (const Model& sword : kSwords)
        show(this->*sword.field, false);
    for (const Model& shield : kShields)
        show(this->*shield.field, false);
    // The inventory closes.
    if (Gorevix) Gorevix->EnvanterKapat();
}

STEPPE_COMPONENT(Envanter)

} // namespace steppe
