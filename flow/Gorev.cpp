#include "flow/Gorev.h"

#include "core/Show.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

namespace steppe {

void Gorev::describe(Describe<Gorev>& d) {
    d.field("BozkurtAcik", &Gorev::BozkurtAcik);
    d.field("Bozkurt", &Gorev::Bozkurt);
    d.field("GorevMenu", &Gorev::GorevMenu);
    d.field("HaritaMenu", &Gorev::HaritaMenu);
    d.field("EnvanterMenu", &Gorev::EnvanterMenu);
    d.field("Acik", &Gorev::Acik);
    d.field("Acik2", &Gorev::Acik2);
    d.field("Acik3", &Gorev::Acik3);
    d.method("GorevGir", &Gorev::GorevGir);
    d.method("GorevAc", &Gorev::GorevAc);
    d.method("GorevKapat", &Gorev::GorevKapat);
    d.method("HaritaAc", &Gorev::HaritaAc);
    d.method("HaritaKapat", &Gorev::HaritaKapat);
    d.method("EnvanterAc", &Gorev::EnvanterAc);
    d.method("EnvanterKapat", &Gorev::EnvanterKapat);
}

namespace {

// A panel's toggle: an open panel (flag false) closes, a closed one opens.
void toggle(const ObjectRef& panel, bool& closed) {
    if (!closed) {
        closed = true;
        show(panel, false);
    } else {
        show(panel, true);
        closed = false;
    }
}

} // namespace

void Gorev::Start() {
    // The level's companion, by name.
    Bozkurt = world().find("Bozkurt");
    // The mission panel closes at 12 s.
    invoke("GorevKapat", 12);
    // The mission, map and inventory panels start hidden.
    show(GorevMenu, false);
    show(HaritaMenu, false);
    show(EnvanterMenu, false);
    // The panels' open flags as they start.
    Acik = false;
    // Map and inventory are marked closed to match their hidden panels, so the first toggle opens
    // them.
    Acik2 = true;
    Acik3 = true;
    // The mission panel opens at 1.5 s.
    invoke("GorevGir", 1.5);
    // The companion goes unless chosen.
    if (world().service<StoreService>().plain().getInt("Bozkurt") != 1) {
        // Hidden at once, because the destruction comes only after a delay of 2.
        if (Bozkurt) {
            Bozkurt->setActive(false);
            world().destroy(*Bozkurt, 2);
        }
    } else if (BozkurtAcik) {
        show(Bozkurt, true);
    }
}

// Shows the panel without setting Acik: it relies on the false from Start, with which the next
// GorevAc closes the panel.
void Gorev::GorevGir() {
    show(GorevMenu, true);
}

void Gorev::GorevAc() {
    toggle(GorevMenu, Acik);
}

// The timer from Start calls this too, so a panel the player reopened before 12 s closes as well.
// Setting the flag makes the next GorevAc open it.
void Gorev::GorevKapat() {
    Acik = true;
    show(GorevMenu, false);
}

void Gorev::HaritaAc() {
    toggle(HaritaMenu, Acik2);
}

void Gorev::HaritaKapat() {
    Acik2 = true;
    show(HaritaMenu, false);
}

void Gorev::EnvanterAc() {
    toggle(EnvanterMenu, Acik3);
}

void Gorev::EnvanterKapat() {
    show(EnvanterMenu, false);
    Acik3 = true;
}

STEPPE_COMPONENT(Gorev)

} // namespace steppe
