#pragma once

#include "platform/device/SystemLanguage.h"
#include "platform/engine/WorldService.h"

#include <functional>
#include <string>
#include <vector>

namespace steppe {

class LocalizedString;

// The localization package: the language texts are shown in and the languages the game offers.
// The offer is the scene settings' "languages" (codes, in menu order), else content/localization/
// languages.json {"languages": [...], "fallback": "en"}, else the game's six. The first language is the
// device's when it is offered, else the fallback.
class Localization : public WorldService {
public:
    using Listener = std::function<void(SystemLanguage)>;

    explicit Localization(World& world);

    SystemLanguage current() const { return current_; }
    // A language outside the offer is refused with an error line. Listeners hear every change.
    void setCurrent(SystemLanguage language);
    const std::vector<SystemLanguage>& available() const { return available_; }
    // The text in the current language, else in the fallback language, else empty.
    const std::string& text(const LocalizedString& asset) const;

    int subscribe(Listener listener);
    void unsubscribe(int id);

    void sceneLoaded(const nlohmann::ordered_json& settings) override;

private:
    bool readOffer(const nlohmann::ordered_json& document, const std::string& where);

    World& world_;
    std::vector<SystemLanguage> available_;
    std::vector<SystemLanguage> gameOffer_; // the game's own, before a scene narrows it
    SystemLanguage gameFallback_ = SystemLanguage::English;
    SystemLanguage fallback_ = SystemLanguage::English;
    SystemLanguage current_ = SystemLanguage::English;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
};

} // namespace steppe
