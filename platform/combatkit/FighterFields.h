#pragma once

#include "platform/engine/Reflection.h"

#include <string>
#include <string_view>

namespace steppe {

// Reads fields of a component beside one's own by type and field name, for scene wiring that must not
// know the game's classes.
class FighterFields {
public:
    FighterFields(const GameObject& object, std::string_view typeName);

    explicit operator bool() const { return component_ != nullptr; }
    // 0 (false) for a field the type does not have or that is not a number (bool).
    double number(std::string_view field) const;
    bool flag(std::string_view field) const;

    // What a scene's wiring names but the registry does not know, or "" when all is known.
    static std::string unknown(std::string_view typeName, std::initializer_list<std::string_view> fields);

private:
    const TypeInfo* type_ = nullptr;
    const Component* component_ = nullptr;
};

} // namespace steppe
