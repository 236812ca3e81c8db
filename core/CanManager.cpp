/*
 * Loads the potion count from the plain store, writes each change back at once and shows it in up
 * to three texts. Outside the menu, Start also finds the hero and schedules the shield and armour
 * bonuses, which raise his maximum health through his controller. Drinking a potion spends one,
 * changes his health and then asks the action bar to redraw.
 */
#include "core/CanManager.h"

#include "platform/combatkit/HeadsUpText.h"
#include "platform/combatkit/HeroController.h"
#include "platform/engine/EventList.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/localization/Localization.h"
#include "platform/storage/GuardedIntField.h"
#include "platform/storage/StoreService.h"

#include <utility>

namespace steppe {

namespace {

HeroController* controllerOn(const ObjectRef& player) {
    return player ? player->getComponent<HeroController>() : nullptr;
}

// The action bar lives in the combat folder, which builds on this one, so its redraw is called by name.
void runBarUpdate(const ObjectRef& bar) {
    if (!bar) return;
    // Type, component and method are looked up at run time; if one is missing, the redraw is
    // skipped.
    const TypeInfo* type = TypeRegistry::instance().find("CanBari");
    if (!type) return;
    Component* component = bar->getComponent(*type);
    const MethodInfo* method = type->method("BarUpdate");
    if (component && method) callMethod(*component, *method, Value{});
}

} // namespace

void CanManager::describe(Describe<CanManager>& d) {
    d.field("currentCan", &CanManager::currentCan);
    d.field("canText", &CanManager::canText);
    d.field("canText2", &CanManager::canText2);
    d.field("canText3", &CanManager::canText3);
    d.field("Player", &CanManager::Player);
    d.field("Bar", &CanManager::Bar);
    d.field("fullMessage", &CanManager::fullMessage);
    d.method("AddCan", &CanManager::AddCan);
    d.method("ReduceCan", &CanManager::ReduceCan);
    d.method("CanFulle", &CanManager::CanFulle);
    d.method("KalkanaGoreCanEkle", &CanManager::KalkanaGoreCanEkle);
    d.method("ArmoraGoreCanEkle", &CanManager::ArmoraGoreCanEkle);
}

void CanManager::Start() {
    PlainStore& plain = world().service<StoreService>().plain();
    // Tests for the key rather than its value, so a saved count of 0 stays 0 and only a store
    // without the key starts with one potion.
    if (plain.exists("CurrentHeal")) {
        currentCan = plain.getInt("CurrentHeal");
    } else {
        currentCan = 1;
        plain.setInt("CurrentHeal", 1);
    }
    ShowCan();
    if (world().scenes().activeSceneName() != "Menu") {
        auto* controller = world().findObjectOfType<HeroController>();
        Player = controller ? ObjectRef(&controller->gameObject()) : ObjectRef();
        // The order of the two bonuses matters, as the shield is a percentage and the armour a
        // flat amount. From 1000 with Kalkan2 and Armor2, shield first gives 1250, then 2250;
        // armour first would give 2000, then 2500.
        invoke("KalkanaGoreCanEkle", 1);
        invoke("ArmoraGoreCanEkle", 1);
    }
}

void CanManager::AddCan(int goToAdd) {
    currentCan += goToAdd;
    world().service<StoreService>().plain().setInt("CurrentHeal", currentCan);
    ShowCan();
}

void CanManager::ReduceCan(int goToReduce) {
    currentCan -= goToReduce;
    world().service<StoreService>().plain().setInt("CurrentHeal", currentCan);
    ShowCan();
}

void CanManager::KalkanaGoreCanEkle() {
    HeroController* controller = controllerOn(Player);
    if (!controller) return;
    PlainStore& plain = world().service<StoreService>().plain();
    // Kalkan1 carries no bonus and ends the search, even if another shield key is also 1.
    if (plain.getInt("Kalkan1") == 1) return;
    static constexpr std::pair<const char*, int> kShieldBonus[] = {
        {"Kalkan2", 25}, {"Kalkan3", 50}, {"Kalkan4", 75}, {"Kalkan5", 100}, {"Kalkan6", 30}, {"Kalkan7", 80},
    };
    for (auto [key, percent] : kShieldBonus) {
        if (plain.getInt(key) != 1) continue;
        // The integer division comes first, so only whole hundreds count: with a maximum of 250,
        // Kalkan3 adds 50 * 2 = 100, giving 350.
        int maximum = controller->maxHealth + percent * (controller->maxHealth / 100);
        controller->setMaxHealth(maximum);
        controller->changeHealth(static_cast<float>(maximum));
        return;
    }
}

void CanManager::ArmoraGoreCanEkle() {
    HeroController* controller = controllerOn(Player);
    if (!controller) return;
    PlainStore& plain = world().service<StoreService>().plain();
    int maximum = 0;
    // Armor2 is tested first and wins if both keys are 1; with neither, the maximum stays as it
    // is.
    if (plain.getInt("Armor2") == 1)
        maximum = controller->maxHealth + 1000;
    else if (plain.getInt("Armor3") == 1)
        maximum = controller->maxHealth + 2000;
    else
        return;
    controller->setMaxHealth(maximum);
    controller->changeHealth(static_cast<float>(maximum));
}

void CanManager::CanFulle() {
    HeroController* controller = controllerOn(Player);
    if (!controller) return;
    // No potion left, health already at the maximum and a dead hero are all refused with the same
    // message, before a potion is spent.
    if (currentCan <= 0 || !(controller->health < static_cast<float>(controller->maxHealth)) ||
        controller->isDead()) {
        if (auto* hud = Player->getComponentInChildren<HeadsUpText>())
            hud->showText(fullMessage.empty() ? std::string("Health is Full")
                                              : world().service<Localization>().text(fullMessage));
        return;
    }
    ReduceCan(1);
    controller->changeHealth(static_cast<float>(controller->maxHealth));
    runBarUpdate(Bar);
}

// Called after every change of the count here, since the texts do not follow currentCan by
// themselves.
void CanManager::ShowCan() {
    std::string shown = std::to_string(static_cast<int>(currentCan));
    for (auto* text : {&canText, &canText2, &canText3})
        if (*text) (*text)->setText(shown);
}

STEPPE_COMPONENT(CanManager)

} // namespace steppe
