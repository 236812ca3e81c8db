#include "characters/Emanetci.h"

#include "characters/FightRules.h"
#include "platform/animation/Animation.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"

namespace steppe {

namespace {
void setActive(const ObjectRef& object, bool active) {
    if (object) object->setActive(active);
}
} // namespace

void Emanetci::describe(Describe<Emanetci>& d) {
    d.field("OnAction", &Emanetci::OnAction);
    d.field("range", &Emanetci::range).atLeast(0);
    d.field("idle", &Emanetci::idle);
    d.field("player", &Emanetci::player);
    d.field("EmanetMenu", &Emanetci::EmanetMenu);
    d.field("EmanetAlButton", &Emanetci::EmanetAlButton);
    d.field("EmanetAlindi", &Emanetci::EmanetAlindi);
    d.field("LeveMenu", &Emanetci::LeveMenu);
    d.field("EmanetAcik", &Emanetci::EmanetAcik);
    d.field("Atlama", &Emanetci::Atlama);
    d.field("theMM", &Emanetci::theMM);
    d.method("EmanetAl", &Emanetci::EmanetAl);
    d.method("EmanetciKapat", &Emanetci::EmanetciKapat);
    d.method("EmanetciAc", &Emanetci::EmanetciAc);
    d.method("Takip", &Emanetci::Takip);
}

void Emanetci::Start() {
    holdClips(getComponent<Animation>(), {&idle});
    EmanetAcik = false;
    Atlama = false;
    player = world().findObjectOfType<HeroController>();
    theMM = world().findObjectOfType<MoneyManager>();
    invoke("Takip", 0.1);
}

void Emanetci::Takip() {
    player = world().findObjectOfType<HeroController>();
}

void Emanetci::LateUpdate() {
    // The take button, or the mark once the item is taken.
    if (EmanetAcik) {
        setActive(EmanetAlButton, false);
        setActive(EmanetAlindi, true);
    } else {
        setActive(EmanetAlButton, true);
    }
    if (auto* clips = getComponent<Animation>(); clips && !idle.empty()) clips->crossFade(idle.name);
    // Leaving the talking distance closes the dialog: no event tells that the hero walked off.
    if (player && distance(transform().position(), player->transform().position()) < range) {
        if (world().service<Input>().getKeyDown("e")) EmanetAl();
        transform().lookAt(player->transform().position());
    } else {
        setActive(EmanetMenu, false);
    }
}

void Emanetci::EmanetAl() {
    EmanetAcik = true;
    invoke("EmanetciKapat", 2);
    OnAction.invoke();
}

// The hero's object is "Karakter": his tag lets him in as well as the name the dialog was made for.
void Emanetci::OnTriggerEnter(Collider& other) {
    const GameObject& entering = other.gameObject();
    if (entering.name() != "Player" && !entering.compareTag("Player")) return;
    world().log().info("değdi");
    if (!EmanetAcik) setActive(EmanetMenu, true);
}

void Emanetci::EmanetciKapat() {
    setActive(EmanetMenu, false);
}

void Emanetci::EmanetciAc() {
    setActive(EmanetMenu, true);
}

STEPPE_COMPONENT(Emanetci)

} // namespace steppe
