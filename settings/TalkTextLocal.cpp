/*
 * Both lifecycle hooks run one shared function, which finds the Text on the component's own object
 * and fills it with the translation that the plain store's keys select. No choice is kept between
 * calls, so the stored language is read anew each time.
 */
#include "settings/TalkTextLocal.h"

#include "core/TextLanguage.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

namespace steppe {

void TalkTextLocal::describe(Describe<TalkTextLocal>& d) {
    d.field("Txt", &TalkTextLocal::Txt);
    d.field("Tr", &TalkTextLocal::Tr);
    d.field("Eng", &TalkTextLocal::Eng);
    d.field("Rus", &TalkTextLocal::Rus);
    d.field("Esp", &TalkTextLocal::Esp);
    d.field("Arb", &TalkTextLocal::Arb);
    d.field("Urdu", &TalkTextLocal::Urdu);
}

namespace {

void show(TalkTextLocal& local) {
    // Looked up on each call, so a value set through the Txt field is overwritten; without a Text
    // on the object nothing is shown.
    local.Txt = Ref<Text>(local.getComponent<Text>());
    if (Text* text = local.Txt.get())
        text->setText(
            inChosenLanguage(local.world().service<StoreService>().plain(),
                             {&local.Tr, &local.Eng, &local.Rus, &local.Esp, &local.Arb, &local.Urdu}));
}

} // namespace

// A panel shown again after a language change catches up here.
void TalkTextLocal::OnEnable() {
    show(*this);
}

void TalkTextLocal::Start() {
    show(*this);
}

STEPPE_COMPONENT(TalkTextLocal)

} // namespace steppe
