/*
 * Shows which of levels 1 to 3 are open on a button panel and loads the one asked for. Start reads
 * the guarded store and sets labels and lock pictures once. LevelAc reads the store again when
 * called, so what the panel shows never decides what loads.
 */
#include "flow/LevelKilit.h"

#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

namespace steppe {

void LevelKilit::describe(Describe<LevelKilit>& d) {
    d.field("kilittexture", &LevelKilit::kilittexture);
    d.field("Leveller", &LevelKilit::Leveller);
    d.field("LevelSayilari", &LevelKilit::LevelSayilari);
    d.method("LevelAc", &LevelKilit::LevelAc);
    // Only the list lengths are checked here, so Start still tests each entry before using it.
    d.check([](const LevelKilit& panel, ValidationReport& report) {
        const auto held = [](size_t n) { return "; the list holds " + std::to_string(n); };
        if (panel.Leveller.size() < 3)
            report.refuse("Leveller",
                          "the panel needs the buttons of levels 1 to 3" + held(panel.Leveller.size()));
        if (panel.LevelSayilari.size() < 3)
            report.refuse("LevelSayilari",
                          "the panel needs the labels of levels 1 to 3" + held(panel.LevelSayilari.size()));
    });
}

void LevelKilit::Start() {
    GuardedStore& guarded = world().service<StoreService>().guarded();
    auto label = [this](size_t i, const char* text) {
        if (i < LevelSayilari.size() && LevelSayilari[i]) LevelSayilari[i]->setText(text);
    };
    // Level 1's key is never written, so its label always reads "1".
    label(0, guarded.getInt("Level1") == 0 ? "1" : "");
    // Levels 2 and 3 show their number when open, the lock otherwise.
    for (int n = 2; n <= 3; ++n) {
        // Levels count from 1 and the lists from 0, so level 3 uses index 2.
        size_t i = static_cast<size_t>(n - 1);
        if (guarded.getInt("Level" + std::to_string(n)) == 1) {
            label(i, n == 2 ? "2" : "3");
            continue;
        }
        // Only the locked case sets a sprite; an open level keeps the one it has.
        if (i < Leveller.size() && Leveller[i]) Leveller[i]->sprite = kilittexture;
        label(i, "");
    }
}

// Level 1 loads without a store check, and a name other than these three does nothing.
void LevelKilit::LevelAc(std::string kacincilevel) {
    if (kacincilevel == "Level1") world().scenes().loadScene("Level1");
    if (kacincilevel == "Level2" || kacincilevel == "Level3") {
        if (world().service<StoreService>().guarded().getInt(kacincilevel) == 1)
            world().scenes().loadScene(kacincilevel);
        else
            world().log().info("LevelKilitli!");
    }
}

STEPPE_COMPONENT(LevelKilit)

} // namespace steppe
