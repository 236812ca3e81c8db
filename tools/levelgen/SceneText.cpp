/*
 * Serialises a document by recursion, trying each value as compact text first and breaking open
 * only the containers too wide for that.
 */
#include "tools/levelgen/SceneText.h"

namespace steppe::levelgen {

namespace {

constexpr size_t kLineWidth = 118;

std::string flat(const Json& value) {
    return value.dump(-1, ' ', false);
}

// Lays out a value at an indent: on one line when it fits, else its members one a line.
void write(std::string& out, const Json& value, int indent) {
    std::string oneLine = flat(value);
    bool container = value.is_object() || value.is_array();
    // The width counts the indent but not a key or trailing comma: at indent 4 a container of 114
    // bytes stays whole and one of 115 is split. Scalars are never split.
    if (!container || oneLine.size() + static_cast<size_t>(indent) <= kLineWidth || value.empty()) {
        out += oneLine;
        return;
    }
    // The caller has already written the indent and any key, so the opening bracket follows them
    // unpadded.
    std::string pad(static_cast<size_t>(indent + 2), ' ');
    bool isObject = value.is_object();
    out += isObject ? "{\n" : "[\n";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += pad;
        if (isObject) out += Json(it.key()).dump() + ": ";
        write(out, it.value(), indent + 2);
    }
    out += "\n" + std::string(static_cast<size_t>(indent), ' ') + (isObject ? "}" : "]");
}

} // namespace

std::string sceneText(const Json& document) {
    std::string out;
    write(out, document, 0);
    out += "\n";
    return out;
}

} // namespace steppe::levelgen
