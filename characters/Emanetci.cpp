#include "characters/Emanetci.h"

#include "characters/FightRules.h"
#include "core/Show.h"
#include "platform/animation/Animation.h"
#include "platform/engine/SceneView.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"

#include <algorithm>

namespace steppe {

namespace {

// The hero's entry opens the dialog and the next frame's step closes it unless he is within `range`: the
// whole ground plan of the trustee's trigger volume must lie within it.
void checkTriggerInRange(const Emanetci& trustee, ValidationReport& report) {
    const Vec3 at = trustee.transform().position();
    for (const Collider* volume : trustee.gameObject().getComponents<Collider>()) {
        if (!volume->isTrigger) continue;
        Bounds b = volume->worldBounds();
        float farthest = 0;
        for (float x : {b.min.x, b.max.x})
            for (float z : {b.min.z, b.max.z})
                farthest = std::max(farthest, Vec3(x - at.x, 0, z - at.z).magnitude());
        if (farthest >= trustee.range)
            report.warn("range",
                        "the trigger volume reaches " + std::to_string(farthest) +
                            " from him, out of his range: the dialog closes the frame after it opens");
    }
}

// On a touch screen the take button is the only way to take the item.
void checkTakeButton(const Emanetci& trustee, const SceneView& scene, ValidationReport& report) {
    std::vector<GameObject*> targets = scene.referenced(trustee, "EmanetAlButton");
    if (targets.empty() || !targets.front()) return; // unset: its own warning says so
    bool calls = false;
    if (const Button* button = targets.front()->getComponent<Button>()) {
        std::vector<GameObject*> clicked = scene.referenced(*button, "onClick");
        const auto& actions = button->onClick.actions();
        for (size_t i = 0; i < actions.size() && i < clicked.size(); ++i)
            calls = calls || (actions[i].kind == EventAction::Kind::Method && actions[i].method &&
                              actions[i].method->name == "EmanetAl" && clicked[i] == &trustee.gameObject());
    }
    if (!calls)
        report.warn("EmanetAlButton",
                    "\"" + targets.front()->name() +
                        "\" does not call his EmanetAl: on a touch screen the item can never be taken");
}

void checkEmanetci(const Emanetci& trustee, const SceneView& scene, ValidationReport& report) {
    checkTriggerInRange(trustee, report);
    checkTakeButton(trustee, scene, report);
}

} // namespace

void Emanetci::describe(Describe<Emanetci>& d) {
    d.field("OnAction", &Emanetci::OnAction);
    d.field("range", &Emanetci::range).atLeast(0);
    d.field("idle", &Emanetci::idle);
    d.field("player", &Emanetci::player);
    d.field("EmanetMenu", &Emanetci::EmanetMenu).expected();
    d.field("EmanetAlButton", &Emanetci::EmanetAlButton).expected();
    d.field("EmanetAlindi", &Emanetci::EmanetAlindi).expected();
    d.field("LeveMenu", &Emanetci::LeveMenu);
    d.field("EmanetAcik", &Emanetci::EmanetAcik);
    d.field("Atlama", &Emanetci::Atlama);
    d.field("theMM", &Emanetci::theMM);
    d.method("EmanetAl", &Emanetci::EmanetAl);
    d.method("EmanetciKapat", &Emanetci::EmanetciKapat);
    d.method("EmanetciAc", &Emanetci::EmanetciAc);
    d.method("Takip", &Emanetci::Takip);
    d.checkScene(&checkEmanetci);
}

void Emanetci::Start() {
    CharacterClips::hold(getComponent<Animation>(), {&idle});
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
        show(EmanetAlButton, false);
        show(EmanetAlindi, true);
    } else {
        show(EmanetAlButton, true);
    }
    if (auto* clips = getComponent<Animation>(); clips && !idle.empty()) clips->crossFade(idle.name);
    // Leaving the talking distance closes the dialog: no event tells that the hero walked off.
    if (player && distance(transform().position(), player->transform().position()) < range) {
        if (world().service<Input>().getKeyDown("e")) EmanetAl();
        transform().lookAt(player->transform().position());
    } else {
        show(EmanetMenu, false);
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
    if (!EmanetAcik) show(EmanetMenu, true);
}

void Emanetci::EmanetciKapat() {
    show(EmanetMenu, false);
}

void Emanetci::EmanetciAc() {
    show(EmanetMenu, true);
}

STEPPE_COMPONENT(Emanetci)

} // namespace steppe
