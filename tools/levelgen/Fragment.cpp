/*
 * Turns a JSON part file into a reusable template: read() checks the file and keeps its defaults,
 * then each objects() call binds the placeholders afresh and leaves the stored list unchanged.
 */
#include "tools/levelgen/Fragment.h"

#include "platform/engine/JsonFile.h"
#include "tools/levelgen/LevelTable.h"

namespace steppe::levelgen {

Fragment Fragment::read(const std::filesystem::path& file) {
    Json doc = JsonFile::read(file);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        throw LevelTableError(file.filename().string() + ": a fragment needs an \"objects\" list");
    Bindings defaults;
    // A "defaults" entry that is not an object is skipped without an error.
    if (doc.contains("defaults") && doc["defaults"].is_object())
        for (auto& [key, value] : doc["defaults"].items())
            defaults[key] = value;
    return Fragment(doc["objects"], file.stem().string(), doc.value("settings", Json::object()),
                    std::move(defaults));
}

Fragment::Fragment(Json objects, std::string name, Json settings, Bindings defaults)
    : objects_(std::move(objects)), settings_(std::move(settings)), name_(std::move(name)),
      defaults_(std::move(defaults)) {}

Json Fragment::objects(const Bindings& bindings) const {
    Bindings all = defaults_;
    // Copied over the defaults, so the caller wins: default speed 2 with bound speed 3 gives 3.
    for (const auto& [key, value] : bindings)
        all[key] = value;
    try {
        return SceneInclude::bind(objects_, all);
    } catch (const LoadError& e) {
        throw LevelTableError(name_ + ": " + e.what());
    }
}

} // namespace steppe::levelgen
