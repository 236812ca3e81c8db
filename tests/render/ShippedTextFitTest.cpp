/*
 * Loads the menu, the loading screen and sixty levels at two screen sizes and checks that the
 * translated texts fit their widgets. For each world, shownTexts walks the objects and gathers,
 * per Text widget, the strings that its components could put there. The test then reads each
 * widget's box after loading and asks TextLayout::fit whether each string fits. The map is keyed
 * by pointers into the world, so it must be used while that world is alive. Without the fonts the
 * test is skipped, since nothing could be measured.
 */
#include "core/CanManager.h"
#include "equipment/WeaponsInfoGet.h"
#include "platform/combatkit/HeadsUpText.h"
#include "platform/engine/JsonFile.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/localization/LocalizedOptions.h"
#include "platform/localization/LocalizedText.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "render/TextLayout.h"
#include "render/TextShaper.h"
#include "settings/LocalizationDropdown.h"
#include "settings/TalkTextLocal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace steppe;
namespace fs = std::filesystem;

namespace {

const fs::path kContent = fs::path(STEPPE_SOURCE_DIR) / "content";

// Every text a widget can be given, in all six languages, by the widget it lands in.
using Shown = std::map<const Text*, std::vector<std::string>>;

// Appends to the widget's list, so one Text fed by several sources collects them all. A null
// widget is passed over, which lets callers hand in optional references unchecked.
void addSix(Shown& shown, const Text* text, const LocalizedString& six) {
    if (!text) return;
    for (const auto& [language, value] : six.values())
        shown[text].push_back(value);
}

// The same for components that keep each language in a field of its own. The pointers spare
// copying the strings into the list and must not be null, as they are dereferenced unchecked.
void addAll(Shown& shown, const Text* text, std::initializer_list<const std::string*> values) {
    if (!text) return;
    for (const std::string* value : values)
        shown[text].push_back(*value);
}

// What the scene's translated sources put in its widgets: labels, options, item texts, the hero's message and
// every mission line of every level (the mission panel is the same in each).
Shown shownTexts(World& world) {
    Shown shown;
    for (GameObject* object : world.objects()) {
        if (auto* label = object->getComponent<LocalizedText>())
            addSix(shown, object->getComponent<Text>(), label->text);
        if (auto* dropdown = object->getComponent<Dropdown>()) {
            // Options are charged to the caption, because the chosen one is shown there and any of
            // them may be chosen.
            const Text* caption = dropdown->captionText.get();
            if (auto* options = object->getComponent<LocalizedOptions>())
                for (const LocalizedString& option : options->options)
                    addSix(shown, caption, option);
            // The language picker holds its choices in one LocalizedString instead of a list, and
            // each value is measured in the caption.
            if (auto* languages = object->getComponent<LocalizationDropdown>())
                addSix(shown, caption, languages->m_Languages);
        }
        if (auto* info = object->getComponent<WeaponsInfoGet>()) {
            // An item's name appears in two widgets of different boxes, so it has to fit both.
            for (const Text* name : {info->ItemNameText.get(), info->ItemNameHeaderText.get()})
                addAll(shown, name,
                       {&info->itemNameTr, &info->itemNameEng, &info->itemNameRus, &info->itemNameEsp,
                        &info->itemNameArb, &info->itemNameUrdu});
            addAll(shown, info->InfoText.get(),
                   {&info->Tr, &info->Eng, &info->Rus, &info->Esp, &info->Arb, &info->Urdu});
        }
        if (auto* talk = object->getComponent<TalkTextLocal>())
            addAll(shown, object->getComponent<Text>(),
                   {&talk->Tr, &talk->Eng, &talk->Rus, &talk->Esp, &talk->Arb, &talk->Urdu});
        // The message belongs to one component but is drawn by another, so it is charged to the
        // text of each HeadsUpText found in the world.
        if (auto* potions = object->getComponent<CanManager>())
            for (GameObject* other : world.objects())
                if (auto* hud = other->getComponent<HeadsUpText>())
                    addSix(shown, hud->text.get(), potions->fullMessage);
        if (object->name() == "GorevYazi") {
            Json missions = JsonFile::read(kContent / "localization/missions.json");
            for (const auto& [key, six] : missions.items())
                for (const auto& [language, value] : six.items()) {
                    std::string line = value.get<std::string>();
                    // A two-digit number stands in for the level, as wide in digits as levels 10
                    // to 60 need: "{n}." is measured as "12.".
                    if (size_t at = line.find("{n}"); at != std::string::npos) line.replace(at, 3, "12");
                    shown[object->getComponent<Text>()].push_back(line);
                }
        }
    }
    return shown;
}

// Each shipped text at a desktop's and a phone's screen size, in every language, shaped as it is drawn: it
// must fit its widget without shrinking past the smallest share the painter allows.
TEST(ShippedTexts, EveryTextFitsItsWidgetInEveryLanguageAtBothScreenSizes) {
    TextShaper shaper;
    if (!shaper.ready()) GTEST_SKIP() << "the fonts are not installed";
    std::vector<std::string> scenes = {"Menu", "LoadingScreen"};
    for (int n = 1; n <= 60; ++n)
        scenes.push_back("Level" + std::to_string(n));
    // The levels share their display: each text in each box is measured once.
    std::set<std::tuple<std::string, std::string, int, int, int, int>> seen;
    int measured = 0;
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{360, 640}}) {
        for (const std::string& scene : scenes) {
            WorldOptions options;
            options.contentDir = kContent;
            World world(options);
            // The size is set before the scene loads, and the boxes are read afterwards, so they
            // belong to this screen.
            world.service<Screen>().resize(width, height);
            if (scene == "LoadingScreen")
                ASSERT_NE(world.loadTemplate("LoadingScreen"), nullptr);
            else
                world.scenes().loadNow(scene);
            for (const auto& [text, values] : shownTexts(world)) {
                Rect box = text->getComponent<RectTransform>()->screenRect();
                for (const std::string& value : values) {
                    // Uses the object's name, not its pointer, because each scene builds a new
                    // world. Box edges are cut to whole pixels, so x = 100.2 and x = 100.7 count
                    // as the same place.
                    auto key = std::make_tuple(text->gameObject().name(), value, int(box.x), int(box.y),
                                               int(box.width), int(box.height));
                    if (!seen.insert(key).second) continue;
                    ++measured;
                    FittedText fitted =
                        TextLayout::fit(shaper, value, TextLayout::pixelSize(*text), box, text->alignment);
                    // An expectation, not an assertion, so one run reports each text that
                    // overflows.
                    EXPECT_TRUE(fitted.fits)
                        << scene << " at " << width << " x " << height << ": " << text->gameObject().name()
                        << " \"" << value << "\" in a box of " << box.width << " x " << box.height
                        << " at size " << TextLayout::pixelSize(*text);
                }
            }
        }
    }
    // Guards against passing on nothing: if the gathering found no texts, the loops above would
    // run without a single check.
    EXPECT_GT(measured, 1000);
}

} // namespace
