#include "core/CanManager.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/localization/Localization.h"
#include "platform/storage/StoreService.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace steppe::testing {
namespace {

constexpr double kFrame = 1.0 / 60;

GameObject* named(const World& world, const std::string& name) {
    for (GameObject* o : world.objects())
        if (o->name() == name) return o;
    return nullptr;
}

std::string shown(const World& world, const std::string& name) {
    GameObject* o = named(world, name);
    return o && o->getComponent<Text>() ? o->getComponent<Text>()->text() : "(none)";
}

// A level opened straight from the stores speaks the stored language on every label, its end menus and its
// messages, as its mission lines do; with no choice stored, that is Turkish.
TEST(LevelLanguage, TheHudTheEndMenusAndTheMessagesSpeakTheStoredLanguage) {
    struct Case {
        const char* key; // stored as 1, or none
        SystemLanguage package;
        const char* attack;
        const char* complete;
        const char* full;
    };
    const Case cases[] = {
        {nullptr, SystemLanguage::Turkish, "Saldır", "Bölüm Tamamlandı", "Can dolu"},
        {"English", SystemLanguage::English, "Attack", "Level Complete", "Health is Full"},
        {"Urduca", SystemLanguage::Unknown, "حملہ", "مرحلہ مکمل", "صحت پوری ہے"},
        {"Arapca", SystemLanguage::Arabic, "هجوم", "اكتملت المرحلة", "الصحة ممتلئة"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "none");
        WorldOptions options;
        options.contentDir = STEPPE_SOURCE_DIR "/content";
        World world(options);
        if (c.key) world.service<StoreService>().plain().setInt(c.key, 1);
        world.scenes().loadNow("Level1");
        for (int i = 0; i < 3; ++i)
            world.step(kFrame);
        EXPECT_EQ(world.service<Localization>().current(), c.package);
        EXPECT_EQ(shown(world, "SaldirYazi"), c.attack);
        named(world, "LevelCompleteMenu")->setActive(true);
        EXPECT_EQ(shown(world, "LevelCompleteText"), c.complete);
        // A potion at full health.
        named(world, "Managers")->getComponent<CanManager>()->CanFulle();
        EXPECT_EQ(shown(world, "HeadsUp"), c.full);
    }
}

} // namespace
} // namespace steppe::testing
