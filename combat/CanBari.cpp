/*
 * Draws the hero's health and the experience count as bar widths, runs the recharge of the
 * special-attack buttons and ends the level. A Saldiri method picks an attack and Saldirma then
 * takes it up, so the pick must come first. AddExp and ExpFulle change the count and go through
 * BarUpdate, which schedules the losing menu at zero health or the winning one at a full count,
 * two seconds ahead. The menu methods share died, so whichever opens first shuts out the other.
 */
#include "combat/CanBari.h"

#include "combat/AttackButton.h"
#include "core/HeroObject.h"
#include "core/LevelOutcome.h"
#include "core/MoneyManager.h"
#include "platform/animation/Animator.h"
#include "platform/combatkit/HeroController.h"
#include "platform/combatkit/MeleeInput.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

#include <string>

namespace steppe {

namespace {

// With no base the first redraw would already count the bar as full and end the level.
void checkCanBari(const CanBari& bar, ValidationReport& report) {
    if (bar.experienceBase <= 0) report.refuse("experienceBase must be above 0");
}

} // namespace

void CanBari::describe(Describe<CanBari>& d) {
    d.shared("experience", &CanBari::experience);
    d.field("canbar", &CanBari::canbar).expected();
    d.field("exbar", &CanBari::exbar).expected();
    d.field("experienceBase", &CanBari::experienceBase);
    d.field("Player", &CanBari::Player);
    d.field("OverMenu", &CanBari::OverMenu).expected();
    d.field("LevelMenu", &CanBari::LevelMenu).expected();
    d.field("EnemyHealth", &CanBari::EnemyHealth);
    d.field("theMM", &CanBari::theMM);
    d.field("died", &CanBari::died);
    d.field("UseLevelSystem", &CanBari::UseLevelSystem);
    d.field("Saldir2", &CanBari::Saldir2);
    d.field("Saldir3", &CanBari::Saldir3);
    d.field("Saldir4", &CanBari::Saldir4);
    d.field("Saldirim1", &CanBari::Saldirim1);
    d.field("Saldirim2", &CanBari::Saldirim2);
    d.field("Saldirim3", &CanBari::Saldirim3);
    d.field("Saldirim4", &CanBari::Saldirim4);
    // The Bitti and menu methods are also started by name through invoke, so renaming one means
    // changing its string there as well as here.
    d.method("Saldiri1", &CanBari::Saldiri1);
    d.method("Saldiri2", &CanBari::Saldiri2);
    d.method("Saldiri3", &CanBari::Saldiri3);
    d.method("Saldiri4", &CanBari::Saldiri4);
    d.method("Saldirma", &CanBari::Saldirma);
    d.method("BarUpdate", &CanBari::BarUpdate);
    d.method("ExpUpdate", &CanBari::ExpUpdate);
    d.method("AddExp", &CanBari::AddExp);
    d.method("ExpFulle", &CanBari::ExpFulle);
    d.method("OverMenuAcTime", &CanBari::OverMenuAcTime);
    d.method("OverMenuAc", &CanBari::OverMenuAc);
    d.method("LevelMenuAc", &CanBari::LevelMenuAc);
    d.method("LevelAtla", &CanBari::LevelAtla);
    d.method("Saldiri2Bitti", &CanBari::Saldiri2Bitti);
    d.method("Saldiri3Bitti", &CanBari::Saldiri3Bitti);
    d.method("Saldiri4Bitti", &CanBari::Saldiri4Bitti);
    d.check(&checkCanBari);
}

namespace {

// Only the width changes: 0.25 draws a quarter of the bar. The fraction is not clamped here.
void setBarScale(const Ref<Image>& bar, float fraction) {
    if (bar) bar->transform().setLocalScale({fraction, 1, 1});
}

} // namespace

void CanBari::Start() {
    Player = heroObject(world());
    died = false;
    theMM = world().findObjectOfType<MoneyManager>();
    // The count is inherited from CanBariShared; it is zeroed before the first draw so the level
    // starts with an empty bar.
    experience = 0;
    ExpUpdate();
    Saldirim1 = Saldirim2 = Saldirim3 = Saldirim4 = false;
    // When mounted the button references are not looked up, and Saldirma returns early on the same
    // flag.
    if (SilahShared::Mount) return;
    Saldir2 = buttonNamed(world(), "Saldir2");
    Saldir3 = buttonNamed(world(), "Saldir3");
    Saldir4 = buttonNamed(world(), "Saldir4");
    trigger(Saldir2, "Normal");
    trigger(Saldir3, "Normal");
    trigger(Saldir4, "Normal");
}

void CanBari::Saldiri1() {
    Saldirim1 = true;
    Saldirim2 = Saldirim3 = Saldirim4 = false;
}

void CanBari::Saldiri2() {
    Saldirim2 = true;
    Saldirim1 = Saldirim3 = Saldirim4 = false;
}

void CanBari::Saldiri3() {
    Saldirim3 = true;
    Saldirim1 = Saldirim2 = Saldirim4 = false;
}

void CanBari::Saldiri4() {
    Saldirim4 = true;
    Saldirim1 = Saldirim2 = Saldirim3 = false;
}

void CanBari::Saldirma() {
    if (SilahShared::Mount) return;
    if (Saldirim1) Saldirim1 = false;
    // The rows hold references, so clearing selected below changes the member itself even though
    // the loop copies each Row.
    struct Row {
        bool& selected;
        const Ref<Button>& button;
        const char* endAction;
    };
    for (Row row : {Row{Saldirim2, Saldir2, "Saldiri2Bitti"}, Row{Saldirim3, Saldir3, "Saldiri3Bitti"},
                    Row{Saldirim4, Saldir4, "Saldiri4Bitti"}}) {
        // Only the picked attack starts a recharge; the other buttons keep their state.
        if (!row.selected) continue;
        trigger(row.button, "Pressed");
        setInteractable(row.button, false);
        // Just short of the fighter's 5 s recharge, so the button is back when the attack can be had again.
        invoke(row.endAction, 4.99);
        row.selected = false;
    }
}

void CanBari::BarUpdate() {
    // Once health has run out, a later AddExp still counts but can no longer schedule the level
    // menu from here.
    if (healthBarGone_) return;
    if (!Player) {
        // A hero found here is first read on the next call; this one leaves the health bar as it
        // was.
        Player = heroObject(world());
    } else if (auto* hero = Player->getComponent<HeroController>()) {
        // The cast makes this a float division, so 30 of 120 gives 0.25; a maximum of 0 draws an
        // empty bar instead of dividing by it.
        float fraction = hero->maxHealth != 0 ? hero->health / static_cast<float>(hero->maxHealth) : 0;
        setBarScale(canbar, fraction);
        if (hero->health <= 0) {
            if (canbar) world().destroy(canbar->gameObject());
            // Set in the same pass that destroys the bar, so the losing menu is scheduled from
            // here only once.
            healthBarGone_ = true;
            invoke("OverMenuAc", 2);
            if (EnemyHealth) world().destroy(*EnemyHealth);
        }
    }
    ExpUpdate();
    // Exact comparison of floats works because the clamps assign experienceBase itself. With a
    // base of 2.5 the count runs 1, 2, then 3 cut to 2.5, which is equal.
    if (experience == experienceBase) {
        invoke("LevelMenuAc", 2);
        if (EnemyHealth) world().destroy(*EnemyHealth);
    }
}

void CanBari::ExpUpdate() {
    // Drawn before the clamp: a count above the base shows as more than full until the next redraw.
    setBarScale(exbar, experienceBase != 0 ? experience / experienceBase : 0);
    if (experience >= experienceBase) experience = experienceBase;
}

void CanBari::AddExp() {
    experience += 1;
    // Clamped before the redraw, so the bar drawn by this call is at most full.
    if (experience >= experienceBase) experience = experienceBase;
    BarUpdate();
}

// Fills the count in one step and then takes the same route to the level menu as the last AddExp.
void CanBari::ExpFulle() {
    experience = experienceBase;
    BarUpdate();
}

// Lets the caller choose the delay that BarUpdate fixes at 2 seconds.
void CanBari::OverMenuAcTime(float time) {
    invoke("OverMenuAc", time);
}

namespace {

void switchOffMelee(const ObjectRef& player) {
    if (!player) return;
    if (auto* melee = player->getComponent<MeleeInput>()) melee->switchOff();
}

} // namespace

void CanBari::OverMenuAc() {
    // A repeated or late call stops here, so the loss is reported once.
    if (!OverMenu || died) return;
    OverMenu->setActive(true);
    world().setTimeScale(0);
    died = true;
    if (EnemyHealth) world().destroy(*EnemyHealth);
    switchOffMelee(Player);
    LevelOutcome::lost(world());
}

void CanBari::LevelMenuAc() {
    // BarUpdate can schedule this again on each redraw at a full count; died keeps the money and
    // the win from being given twice. With UseLevelSystem off, a full bar opens no menu.
    if (!LevelMenu || died || !UseLevelSystem) return;
    world().setTimeScale(0);
    LevelAtla();
    LevelMenu->setActive(true);
    if (theMM) theMM->AddMoney(1);
    died = true;
    if (EnemyHealth) world().destroy(*EnemyHealth);
    switchOffMelee(Player);
    // Runs and the bot hear of the win, whatever the scene is called.
    LevelOutcome::won(world());
}

// Marks the following level with a stored 1: in scene "Level3" the key "Level4" is set. A scene
// whose name is not Level1 to Level60 stores nothing, and Level60 still writes "Level61".
void CanBari::LevelAtla() {
    const std::string& scene = world().scenes().activeSceneName();
    for (int n = 1; n <= 60; ++n)
        if (scene == "Level" + std::to_string(n))
            world().service<StoreService>().plain().setInt("Level" + std::to_string(n + 1), 1);
}

// Runs 4.99 seconds after Saldirma pressed this button and undoes both of its changes, the
// animation and the lock.
void CanBari::Saldiri2Bitti() {
    trigger(Saldir2, "Normal");
    setInteractable(Saldir2, true);
}

void CanBari::Saldiri3Bitti() {
    trigger(Saldir3, "Normal");
    setInteractable(Saldir3, true);
}

void CanBari::Saldiri4Bitti() {
    trigger(Saldir4, "Normal");
    setInteractable(Saldir4, true);
}

STEPPE_COMPONENT(CanBari)

} // namespace steppe
