/*
 * Flattens a scene's "include" list into one plain scene document. expand reads the named part
 * files in order, lays each include's "with" values over the part's defaults and has bind put them
 * into the part's objects. The scene's own objects then follow the parts' objects, and its
 * settings are merged over theirs. A faulty include adds to the caller's list and the loop goes
 * on, so one pass can name several faults.
 */
#include "platform/engine/SceneInclude.h"

#include "platform/engine/JsonFile.h"
#include "platform/engine/SceneBuilder.h"

#include <algorithm>

namespace steppe {

namespace {

// A string gives its bare characters, where dump would put quotes round it; other values give
// their JSON text.
std::string text(const Json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Settings are objects of objects (fog, navigation): the scene's own values win, key by key.
void mergeSettings(Json& into, const Json& from) {
    // Values in `from` win, so the order of calls sets the precedence. Merging {"fog": {"a": 5}}
    // into {"fog": {"a": 1, "b": 2}} gives a 5 and keeps b 2; unless both sides are objects, the
    // value is replaced whole.
    for (auto& [key, value] : from.items()) {
        if (value.is_object() && into.contains(key) && into[key].is_object())
            mergeSettings(into[key], value);
        else
            into[key] = value;
    }
}

bool validPartName(const std::string& name) {
    return !name.empty() && SceneBuilder::validTemplatePath(name) && name.find('/') == std::string::npos;
}

} // namespace

Json SceneInclude::bind(const Json& node, const Bindings& bindings) {
    if (node.is_string()) {
        const std::string& s = node.get_ref<const std::string&>();
        if (s.find("${") == std::string::npos) return node;
        auto lookup = [&](const std::string& name) -> const Json& {
            auto it = bindings.find(name);
            if (it == bindings.end()) throw LoadError("nothing binds ${" + name + "}");
            return it->second;
        };
        // A string that is one placeholder and no more keeps the value's type: "${hp}" has 5
        // characters, substr(2, 2) gives "hp", and a bound 40 stays a number. Placeholders inside
        // the bound value are not bound in turn.
        if (s.starts_with("${") && s.ends_with("}") && s.find("${", 2) == std::string::npos)
            return lookup(s.substr(2, s.size() - 3));
        std::string out;
        // With n bound to 3, "Squad ${n}!" finds open at 6 and close at 9, adds "Squad " and "3",
        // then goes on from 10 to add "!". Inserted text is not searched again.
        for (size_t i = 0; i < s.size();) {
            size_t open = s.find("${", i);
            if (open == std::string::npos) {
                out += s.substr(i);
                break;
            }
            size_t close = s.find('}', open);
            if (close == std::string::npos) throw LoadError("an unclosed ${ in \"" + s + "\"");
            out += s.substr(i, open - i);
            out += text(lookup(s.substr(open + 2, close - open - 2)));
            i = close + 1;
        }
        return out;
    }
    if (node.is_array()) {
        Json out = Json::array();
        for (const Json& item : node)
            out.push_back(bind(item, bindings));
        return out;
    }
    if (node.is_object()) {
        Json out = Json::object();
        for (auto it = node.begin(); it != node.end(); ++it)
            out[it.key()] = bind(it.value(), bindings);
        return out;
    }
    return node;
}

std::filesystem::path SceneInclude::partsFolder(const std::filesystem::path& contentDir) {
    return contentDir / "levels" / "parts";
}

std::vector<std::string> SceneInclude::partNames(const std::filesystem::path& contentDir) {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code form turns a folder that cannot be opened into an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(partsFolder(contentDir), error))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

Json SceneInclude::expand(const Json& scene, const std::filesystem::path& contentDir, const std::string& file,
                          std::vector<std::string>& faults) {
    // The scene must be an object that has "include": a const lookup of a missing key is
    // undefined.
    const Json& list = scene["include"];
    if (!list.is_array()) {
        faults.push_back(file + ": \"include\" must be a list of part names");
        return scene;
    }
    Json objects = Json::array();
    Json settings = Json::object();
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        std::string where = file + ": include " + std::to_string(i + 1);
        // Holds `where` by reference, so faults found after the name is added below carry it too.
        auto fault = [&](const std::string& message) { faults.push_back(where + ": " + message); };
        const bool named = entry.is_object() && entry.contains("part") && entry["part"].is_string();
        if (!entry.is_string() && !named) {
            fault("an include is a part's name or {\"part\": name, \"with\": {...}}");
            continue;
        }
        const std::string name =
            entry.is_string() ? entry.get<std::string>() : entry["part"].get<std::string>();
        where += " (\"" + name.substr(0, 80) + "\")";
        if (named)
            for (auto& [key, value] : entry.items())
                if (key != "part" && key != "with")
                    fault("unknown key \"" + key + "\"" + didYouMean(key, {"part", "with"}));
        if (!validPartName(name)) {
            fault("a part's name is letters, digits, '_' and '-'");
            continue;
        }
        const std::filesystem::path partFile = partsFolder(contentDir) / (name + ".json");
        std::error_code error;
        if (!std::filesystem::is_regular_file(partFile, error)) {
            fault("no part \"" + name + "\" in " + partsFolder(contentDir).string() +
                  didYouMean(name, partNames(contentDir)));
            continue;
        }
        try {
            Json part = JsonFile::read(partFile);
            if (!part.is_object() || !part.contains("objects") || !part["objects"].is_array())
                throw LoadError("a part needs an \"objects\" list");
            // The part's defaults, then what the include gives.
            Bindings bindings;
            if (part.contains("defaults") && part["defaults"].is_object())
                for (auto& [key, value] : part["defaults"].items())
                    bindings[key] = value;
            // Written second, so a given value replaces the default: hp 10 in "defaults" and 25 in
            // "with" binds 25.
            if (named && entry.contains("with")) {
                if (!entry["with"].is_object()) throw LoadError("\"with\" must be an object of values");
                for (auto& [key, value] : entry["with"].items())
                    bindings[key] = value;
            }
            // bind finishes the whole list before the first push_back, so an unbound placeholder
            // leaves none of this part's objects or settings behind.
            for (const Json& object : bind(part["objects"], bindings))
                objects.push_back(object);
            if (part.contains("settings") && part["settings"].is_object())
                mergeSettings(settings, part["settings"]);
        } catch (const LoadError& e) {
            fault(e.what());
        } catch (const SceneError& e) {
            fault(e.what());
        }
    }
    // The scene's own settings and objects come last; malformed ones are left for the builder to refuse.
    Json expanded = scene;
    expanded.erase("include");
    if (!scene.contains("settings") || scene["settings"].is_object()) {
        if (scene.contains("settings")) mergeSettings(settings, scene["settings"]);
        if (!settings.empty()) expanded["settings"] = settings;
    }
    // A scene without "objects" still gets the list gathered from its parts, even an empty one.
    if (!scene.contains("objects") || scene["objects"].is_array()) {
        if (scene.contains("objects"))
            for (const Json& object : scene["objects"])
                objects.push_back(object);
        expanded["objects"] = objects;
    }
    return expanded;
}

} // namespace steppe
