#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace steppe {

class World;

// Reads "Object/Child/Component.field" through the reflection registry, as the input script's probe does.
class FieldProbe {
public:
    // Checks the shape of a path; an error message when it is malformed.
    static std::optional<std::string> checkPath(std::string_view path);
    // The field's value, or an error message naming what is missing.
    static bool read(World& world, std::string_view path, nlohmann::ordered_json& value, std::string& error);
};

} // namespace steppe
