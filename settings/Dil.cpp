/*
 * Keeps the language choice as one flag per language in the plain store, in step with the
 * localization service and the indicator objects. Buttons and arrows go through chooseByKey, which
 * sets the service's language and then the flags; a change made elsewhere arrives in heard, which
 * updates only flags and indicators. Start settles the defaults and the first language before it
 * subscribes, and OnEnable and OnDisable renew and end that subscription afterwards.
 */
#include "settings/Dil.h"

#include "platform/device/Device.h"
#include "platform/engine/World.h"
#include "platform/localization/Localization.h"
#include "platform/storage/StoreService.h"

#include <array>
#include <string_view>

namespace steppe {

void Dil::describe(Describe<Dil>& d) {
    d.field("MyToggle", &Dil::MyToggle);
    d.field("TR", &Dil::TR);
    d.field("EN", &Dil::EN);
    d.field("RU", &Dil::RU);
    d.field("SP", &Dil::SP);
    d.field("AR", &Dil::AR);
    d.field("UR", &Dil::UR);
    d.field("Togglers", &Dil::Togglers);
    d.method("Turkce", &Dil::Turkce);
    d.method("ingilizce", &Dil::ingilizce);
    d.method("Arapca", &Dil::Arapca);
    d.method("Rusca", &Dil::Rusca);
    d.method("ispanyolca", &Dil::ispanyolca);
    d.method("Urduca", &Dil::Urduca);
    d.method("Sag", &Dil::Sag);
    d.method("Sol", &Dil::Sol);
    d.method("DinamikJoystikAcik", &Dil::DinamikJoystikAcik);
    d.method("DinamikJoystikKapali", &Dil::DinamikJoystikKapali);
}

namespace {

// Ties a language's store key to its package language, its indicator and the method that chooses
// it, so the loops below need not name languages. A new language needs a row here and a place in
// both cycles.
struct Language {
    std::string_view key;
    SystemLanguage package; // Urdu's texts sit under the language the platform cannot name
    ObjectRef Dil::*indicator;
    void (Dil::*choose)();
};

// In the order the stored choice is applied.
const std::array<Language, 6> kLanguages{{
    {"Turkce", SystemLanguage::Turkish, &Dil::TR, &Dil::Turkce},
    {"English", SystemLanguage::English, &Dil::EN, &Dil::ingilizce},
    {"Arapca", SystemLanguage::Arabic, &Dil::AR, &Dil::Arapca},
    {"Rusca", SystemLanguage::Russian, &Dil::RU, &Dil::Rusca},
    {"Spanish", SystemLanguage::Spanish, &Dil::SP, &Dil::ispanyolca},
    {"Urduca", SystemLanguage::Unknown, &Dil::UR, &Dil::Urduca},
}};

// An unknown key gives the first row, Turkce. The result refers to the table's own element, which
// showOnly and writeChoice rely on.
const Language& languageOfKey(std::string_view key) {
    for (const Language& language : kLanguages)
        if (language.key == key) return language;
    return kLanguages.front();
}

// One step of a cycle: the key tested and the language that follows it.
struct Step {
    std::string_view key;
    std::string_view next;
};

// Each language stands once as key and once as next, so six presses lead back to the start.
const std::array<Step, 6> kRight{{
    {"Turkce", "English"},
    {"English", "Spanish"},
    {"Spanish", "Rusca"},
    {"Rusca", "Arapca"},
    {"Arapca", "Urduca"},
    {"Urduca", "Turkce"},
}};

// The exact reverse of kRight, so Sol undoes Sag; a change to one table needs the matching change
// in the other.
const std::array<Step, 6> kLeft{{
    {"English", "Turkce"},
    {"Turkce", "Urduca"},
    {"Urduca", "Arapca"},
    {"Arapca", "Rusca"},
    {"Rusca", "Spanish"},
    {"Spanish", "English"},
}};

PlainStore& plainOf(Dil& menu) {
    return menu.world().service<StoreService>().plain();
}

// Tells the languages apart by address, so `chosen` must be an element of kLanguages: a copy's
// indicator would be shown and then hidden again. Indicators the scene leaves unset are skipped.
void showOnly(Dil& menu, const Language& chosen) {
    if (GameObject* shown = (menu.*chosen.indicator).get()) shown->setActive(true);
    for (const Language& other : kLanguages)
        if (&other != &chosen)
            if (GameObject* hidden = (menu.*other.indicator).get()) hidden->setActive(false);
}

// Clearing the other flags leaves a single 1, which cycle needs to find the current language.
void writeChoice(Dil& menu, const Language& chosen) {
    PlainStore& plain = plainOf(menu);
    plain.setInt(chosen.key, 1);
    for (const Language& other : kLanguages)
        if (&other != &chosen) plain.setInt(other.key, 0);
    showOnly(menu, chosen);
}

void choose(Dil& menu, const Language& chosen) {
    menu.world().service<Localization>().setCurrent(chosen.package);
    writeChoice(menu, chosen);
}

// Starts from the stored flag, not from the service's current language; with no flag set, nothing
// happens.
void cycle(Dil& menu, const std::array<Step, 6>& steps) {
    PlainStore& plain = plainOf(menu);
    for (const Step& step : steps)
        if (plain.getInt(step.key) == 1) {
            (menu.*languageOfKey(step.next).choose)();
            // Without this return the loop would meet its own result: from Turkce, Sag stores
            // English, the next step would find English and go on to Spanish, and so on round to
            // Turkce.
            return;
        }
}

} // namespace

void Dil::Start() {
    PlainStore& plain = plainOf(*this);

    // The toggle of the option, when the menu has an object named "Toggle".
    if (GameObject* found = world().find("Toggle")) {
        Togglers = ObjectRef(found);
        MyToggle = Ref<Toggle>(found->getComponent<Toggle>());
    }

    // First start: the defaults, once.
    if (plain.getInt("DahaOnceAcildi") != 1) {
        plain.setInt("DahaOnceAcildi", 1);
        // Set before the option is read below, so a first start finds the joystick on.
        plain.setInt("DinamikJoystikAcik", 1);
        plain.setFloat("Volume", 0.25f);
    }

    // Joystick toggle.
    if (plain.getInt("DinamikJoystikAcik") != 1) {
        if (Toggle* toggle = MyToggle.get()) toggle->setIsOn(false);
        // Any stored value but 1 counts as off and is written back as 0.
        plain.setInt("DinamikJoystikAcik", 0);
    } else if (Toggle* toggle = MyToggle.get()) {
        toggle->setIsOn(true);
    }

    // Language at first start: the device's.
    auto anyChosen = [&] {
        for (const Language& language : kLanguages)
            if (plain.getInt(language.key) == 1) return true;
        return false;
    };
    if (!anyChosen()) {
        SystemLanguage device = world().service<Device>().systemLanguage();
        bool matched = false;
        for (const Language& language : kLanguages)
            if (device == language.package) {
                (this->*language.choose)();
                matched = true;
                break;
            }
        // A device language without a row ends in English.
        if (!matched && !anyChosen()) ingilizce();
    }

    // The stored choice.
    for (const Language& language : kLanguages)
        if (plain.getInt(language.key) == 1) {
            // The flags are already right, so only the service and the indicators need setting.
            // Should several flags be 1, each is applied in turn and the last in table order
            // stays.
            world().service<Localization>().setCurrent(language.package);
            showOnly(*this, language);
        }

    // From now on a language chosen with the drop-down is stored too.
    started_ = true;
    listen();
}

void Dil::chooseByKey(std::string_view key) {
    // Keeps heard quiet while setCurrent runs, so that a report of this very change is not stored
    // a second time.
    choosing_ = true;
    choose(*this, languageOfKey(key));
    choosing_ = false;
}

// Listening before Start would let heard store the service's current language, and Start would
// then find a choice made and not ask the device.
void Dil::OnEnable() {
    if (started_) listen();
}

void Dil::OnDisable() {
    world().service<Localization>().unsubscribe(subscription_);
    // Zero means not subscribed, which lets listen subscribe again when the menu returns.
    subscription_ = 0;
}

void Dil::listen() {
    // Guards against a second subscription. The callback holds `this`, so OnDisable has to end it.
    if (subscription_ == 0)
        subscription_ = world().service<Localization>().subscribe([this](SystemLanguage l) { heard(l); });
    // A change heard by no one while the menu was hidden is taken up now.
    heard(world().service<Localization>().current());
}

// The package's language changed elsewhere: store it and show its indicator, as a button here would.
void Dil::heard(SystemLanguage language) {
    if (choosing_) return;
    PlainStore& plain = plainOf(*this);
    for (const Language& candidate : kLanguages)
        if (candidate.package == language && plain.getInt(candidate.key) != 1) writeChoice(*this, candidate);
}

void Dil::Turkce() {
    chooseByKey("Turkce");
}

// The key is the one in kLanguages, "English", and not the method's name; a key without a row
// would choose Turkce.
void Dil::ingilizce() {
    chooseByKey("English");
}

void Dil::Arapca() {
    chooseByKey("Arapca");
}

void Dil::Rusca() {
    chooseByKey("Rusca");
}

void Dil::ispanyolca() {
    chooseByKey("Spanish");
}

void Dil::Urduca() {
    chooseByKey("Urduca");
}

void Dil::Sag() {
    cycle(*this, kRight);
}

void Dil::Sol() {
    cycle(*this, kLeft);
}

void Dil::DinamikJoystikAcik() {
    Toggle* toggle = MyToggle.get();
    // Without a toggle there is no state to read, so the stored option stays as it is.
    if (!toggle) return;
    plainOf(*this).setInt("DinamikJoystikAcik", toggle->isOn() ? 1 : 0);
}

void Dil::DinamikJoystikKapali() {
    plainOf(*this).setInt("DinamikJoystikAcik", 0);
    // With the toggle's change bound to DinamikJoystikAcik, the flip writes the key again.
    if (Toggle* toggle = MyToggle.get()) toggle->setIsOn(!toggle->isOn());
}

STEPPE_COMPONENT(Dil)

} // namespace steppe
