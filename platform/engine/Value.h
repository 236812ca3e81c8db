#pragma once

#include "platform/engine/Ref.h"

#include <string>
#include <variant>

namespace steppe {

// An argument of a method called by name: from an event list, a delayed call or an event's own value.
using Value = std::variant<std::monostate, bool, int, float, std::string, ObjectRef>;

enum class ArgKind { None, Bool, Int, Float, String, Object };

const char* argKindName(ArgKind kind);
// Numbers and bools convert into each other; a string or object only into its own kind.
bool convertible(const Value& value, ArgKind kind);
bool asBool(const Value& value);
int asInt(const Value& value);
float asFloat(const Value& value);
std::string asString(const Value& value);
ObjectRef asObject(const Value& value);

} // namespace steppe
