/*
 * Decides which languages are offered, which one is current, and who hears when it changes. The
 * constructor layers the built-in list, the game's file and the scene settings, then picks the
 * first language. Each later scene starts again from the game's layer kept in gameOffer_ and
 * gameFallback_. The offer and its fallback are replaced together, so the fallback is in the offer
 * at all times, and sceneLoaded relies on that when it falls back through setCurrent.
 */
#include "platform/localization/Localization.h"

#include "platform/device/Device.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/World.h"
#include "platform/localization/LanguageCode.h"
#include "platform/localization/LocalizedString.h"

#include <algorithm>

namespace steppe {

namespace {

const std::vector<SystemLanguage> kGameLanguages{SystemLanguage::Turkish, SystemLanguage::English,
                                                 SystemLanguage::Arabic,  SystemLanguage::Russian,
                                                 SystemLanguage::Spanish, SystemLanguage::Unknown};

} // namespace

Localization::Localization(World& world) : world_(world), available_(kGameLanguages) {
    auto file = world.options().contentDir / "localization" / "languages.json";
    // With an error_code, a failed lookup counts as a missing file instead of throwing.
    std::error_code error;
    if (std::filesystem::exists(file, error)) {
        try {
            readOffer(JsonFile::read(file), file.string());
        } catch (const SceneError& e) {
            world.log().error(e.what());
        }
    }
    // Saved before the scene settings are applied, so that one scene's narrower offer does not
    // carry over into the next.
    gameOffer_ = available_;
    gameFallback_ = fallback_;
    readOffer(world.sceneSettings(), "scene settings");
    SystemLanguage device = world.service<Device>().systemLanguage();
    bool offered = std::find(available_.begin(), available_.end(), device) != available_.end();
    current_ = offered ? device : fallback_;
}

// Builds the new offer in locals and commits it only after every check has passed. A refused
// document leaves the previous offer and fallback whole.
bool Localization::readOffer(const nlohmann::ordered_json& document, const std::string& where) {
    if (!document.is_object() || !document.contains("languages")) return false;
    auto fail = [&](const std::string& why) {
        world_.log().error(where + ": " + why);
        return false;
    };
    const auto& list = document["languages"];
    if (!list.is_array() || list.empty()) return fail("\"languages\" must be a list of language codes");
    std::vector<SystemLanguage> offer;
    for (const auto& code : list) {
        auto language = code.is_string() ? languageFromCode(code.get<std::string>()) : std::nullopt;
        if (!language) return fail("unknown language code " + code.dump() + " in \"languages\"");
        // A repeated code is dropped and keeps its first place in the menu order.
        if (std::find(offer.begin(), offer.end(), *language) == offer.end()) offer.push_back(*language);
    }
    // Without a "fallback" entry, English wins if offered, else the first language: ["tr", "en"]
    // falls back to English, ["tr", "ar"] to Turkish.
    SystemLanguage fallback = offer.front();
    if (document.contains("fallback")) {
        const auto& code = document["fallback"];
        auto language = code.is_string() ? languageFromCode(code.get<std::string>()) : std::nullopt;
        if (!language) return fail("unknown language code " + code.dump() + " in \"fallback\"");
        if (std::find(offer.begin(), offer.end(), *language) == offer.end())
            return fail("the fallback language is not in \"languages\"");
        fallback = *language;
    } else if (std::find(offer.begin(), offer.end(), SystemLanguage::English) != offer.end()) {
        fallback = SystemLanguage::English;
    }
    available_ = std::move(offer);
    fallback_ = fallback;
    return true;
}

void Localization::sceneLoaded(const nlohmann::ordered_json& settings) {
    available_ = gameOffer_;
    fallback_ = gameFallback_;
    readOffer(settings, "scene settings");
    // A scene that offers fewer languages keeps the player's choice only if it still offers it.
    if (std::find(available_.begin(), available_.end(), current_) == available_.end()) setCurrent(fallback_);
}

void Localization::setCurrent(SystemLanguage language) {
    if (std::find(available_.begin(), available_.end(), language) == available_.end()) {
        world_.log().error("language " + std::string(languageName(language)) + " is not offered");
        return;
    }
    if (language == current_) return;
    // Set before the listeners run, so one that calls text() already gets the new language.
    current_ = language;
    // A listener may unsubscribe itself or others while it hears the change.
    auto snapshot = listeners_;
    // The copy keeps the iteration valid; the search in the live list skips a listener that an
    // earlier one has just unsubscribed.
    for (auto& [id, listener] : snapshot) {
        bool still =
            std::any_of(listeners_.begin(), listeners_.end(), [id = id](auto& l) { return l.first == id; });
        if (still) listener(language);
    }
}

const std::string& Localization::text(const LocalizedString& asset) const {
    // An entry that exists but is an empty string still counts as present and hides the fallback.
    return asset.has(current_) ? asset.value(current_) : asset.value(fallback_);
}

int Localization::subscribe(Listener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    // Ids start at 1 and are not reused, so 0 can stand for no subscription.
    return nextListener_++;
}

void Localization::unsubscribe(int id) {
    std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
}

} // namespace steppe
