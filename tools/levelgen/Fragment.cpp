/*
 * Loads a template of scene objects and stamps out copies with the placeholders filled in. Reading
 * checks the document's shape once; each later request walks the stored tree recursively and
 * builds a new one, so the template stays unchanged and can be reused with other bindings.
 */
#include "tools/levelgen/Fragment.h"

#include "platform/engine/JsonFile.h"
#include "tools/levelgen/LevelTable.h"

namespace steppe::levelgen {

Fragment Fragment::read(const std::filesystem::path& file) {
    Json doc = JsonFile::read(file);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        throw LevelTableError(file.filename().string() + ": a fragment needs an \"objects\" list");
    // The file's stem becomes the name that binding errors report.
    return Fragment(doc["objects"], file.stem().string(), doc.value("settings", Json::object()));
}

Fragment::Fragment(Json objects, std::string name, Json settings)
    : objects_(std::move(objects)), settings_(std::move(settings)), name_(std::move(name)) {}

namespace {

std::string text(const Json& value) {
    // Dumping a string would put quotes into the result, so strings are taken raw; a number 3
    // becomes "3".
    return value.is_string() ? value.get<std::string>() : value.dump();
}

Json bind(const Json& node, const Bindings& bindings, const std::string& fragment) {
    if (node.is_string()) {
        const std::string& s = node.get_ref<const std::string&>();
        if (s.find("${") == std::string::npos) return node;
        auto lookup = [&](const std::string& name) -> const Json& {
            auto it = bindings.find(name);
            if (it == bindings.end()) throw LevelTableError(fragment + ": nothing binds ${" + name + "}");
            return it->second;
        };
        // The last test keeps "${a}${b}" out of this branch, since it also starts and ends like a
        // single placeholder. For "${x}" the substring is one character long, "x".
        if (s.starts_with("${") && s.ends_with("}") && s.find("${", 2) == std::string::npos)
            return lookup(s.substr(2, s.size() - 3));
        std::string out;
        for (size_t i = 0; i < s.size();) {
            size_t open = s.find("${", i);
            if (open == std::string::npos) {
                out += s.substr(i);
                break;
            }
            size_t close = s.find('}', open);
            if (close == std::string::npos)
                throw LevelTableError(fragment + ": an unclosed ${ in \"" + s + "\"");
            out += s.substr(i, open - i);
            out += text(lookup(s.substr(open + 2, close - open - 2)));
            // Scanning resumes after the brace in the source string, so a placeholder inside a
            // bound value is not expanded.
            i = close + 1;
        }
        return out;
    }
    if (node.is_array()) {
        Json out = Json::array();
        for (const Json& item : node)
            out.push_back(bind(item, bindings, fragment));
        return out;
    }
    if (node.is_object()) {
        Json out = Json::object();
        // Only values are bound; a placeholder in a key stays as written.
        for (auto it = node.begin(); it != node.end(); ++it)
            out[it.key()] = bind(it.value(), bindings, fragment);
        return out;
    }
    return node;
}

} // namespace

Json Fragment::objects(const Bindings& bindings) const {
    return bind(objects_, bindings, name_);
}

} // namespace steppe::levelgen
