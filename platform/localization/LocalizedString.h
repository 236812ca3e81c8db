#pragma once

#include "platform/device/SystemLanguage.h"
#include "platform/engine/Reflection.h"

#include <map>
#include <string>

namespace steppe {

// A text asset with one value per language.
class LocalizedString {
public:
    bool has(SystemLanguage language) const { return values_.contains(language); }
    // Empty when the language has no value.
    const std::string& value(SystemLanguage language) const;
    void set(SystemLanguage language, std::string text) { values_[language] = std::move(text); }
    bool empty() const { return values_.empty(); }
    const std::map<SystemLanguage, std::string>& values() const { return values_; }
    bool operator==(const LocalizedString&) const = default;

private:
    std::map<SystemLanguage, std::string> values_;
};

// Scene form: inline {"tr": "Oyna", "en": "Play", ...}, or an entry of a string table under
// content/localization: {"table": "Menu", "key": "Play"} reads Menu.json, {"Play": {"tr": ..., ...}}.
template <>
struct FieldCodec<LocalizedString> : PlainCopy<LocalizedString> {
    static std::string typeName() { return "localized text"; }
    static Json encode(const LocalizedString& text);
    static void decode(const Json& j, LocalizedString& out, DecodeContext& ctx);
};

} // namespace steppe
