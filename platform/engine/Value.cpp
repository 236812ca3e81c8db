/*
 * Names argument kinds for messages and converts loosely typed call arguments to the type a method
 * expects. The readers don't report a mismatch but return false, zero or an empty value, so a
 * caller that cares asks convertible() first.
 */
#include "platform/engine/Value.h"

#include "platform/engine/GameObject.h"

namespace steppe {

const char* argKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return "no argument";
    case ArgKind::Bool:
        return "a bool";
    case ArgKind::Int:
        return "an int";
    case ArgKind::Float:
        return "a float";
    case ArgKind::String:
        return "a string";
    case ArgKind::Object:
        return "an object";
    }
    // Reached when the kind is not one of the listed enumerators.
    return "?";
}

namespace {
bool isNumeric(const Value& v) {
    return std::holds_alternative<bool>(v) || std::holds_alternative<int>(v) ||
           std::holds_alternative<float>(v);
}
} // namespace

bool convertible(const Value& value, ArgKind kind) {
    switch (kind) {
    // A method without an argument accepts whatever value is passed, which is then ignored.
    case ArgKind::None:
        return true;
    case ArgKind::Bool:
    case ArgKind::Int:
    case ArgKind::Float:
        return isNumeric(value);
    case ArgKind::String:
        return std::holds_alternative<std::string>(value);
    case ArgKind::Object:
        return std::holds_alternative<ObjectRef>(value);
    }
    // An unlisted kind accepts nothing.
    return false;
}

bool asBool(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i != 0;
    // No margin is applied: 0.001 is true, and both 0.0 and -0.0 are false.
    if (auto* f = std::get_if<float>(&v)) return *f != 0;
    return false;
}

int asInt(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (auto* i = std::get_if<int>(&v)) return *i;
    // The cast drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2.
    if (auto* f = std::get_if<float>(&v)) return static_cast<int>(*f);
    return 0;
}

float asFloat(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0f : 0.0f;
    if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    if (auto* f = std::get_if<float>(&v)) return *f;
    return 0;
}

std::string asString(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

ObjectRef asObject(const Value& v) {
    if (auto* o = std::get_if<ObjectRef>(&v)) return *o;
    return {};
}

} // namespace steppe
