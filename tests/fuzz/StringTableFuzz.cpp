// Any bytes as a string table: read whole, every key in the six languages, or refused with one message naming
// the file.
#include "FuzzTargets.h"

#include "platform/engine/SceneBuilder.h"
#include "platform/localization/LanguageCode.h"
#include "platform/localization/StringTable.h"

namespace steppe::fuzz {

std::optional<std::string> stringTable(Bytes input) {
    std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    const std::string prefix = std::string(kInputName) + ": ";
    try {
        StringTable table = StringTable::parse(text, kInputName);
        for (const auto& [key, texts] : table.entries())
            for (const char* code : {"tr", "en", "ar", "ru", "es", "ur"})
                if (!texts.has(*languageFromCode(code))) return "key \"" + key + "\" loaded without " + code;
    } catch (const SceneError& e) {
        if (e.faults().size() != 1) return "a refusal of " + std::to_string(e.faults().size()) + " messages";
        if (e.faults().front().rfind(prefix, 0) != 0) return "a refusal that names no file: " + e.faults()[0];
    }
    return std::nullopt;
}

} // namespace steppe::fuzz
