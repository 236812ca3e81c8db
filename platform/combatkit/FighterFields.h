#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/Reflection.h"

#include <string>
#include <string_view>

namespace steppe {

// Reads fields of a component beside one's own by type and field name, for scene wiring that must not
// know the game's classes. Bound once and kept: the component is held weakly, a field by its description.
class FighterFields {
public:
    FighterFields() = default;
    FighterFields(const GameObject& object, std::string_view typeName);

    explicit operator bool() const { return component_.get() != nullptr; }
    // The bound type's field of that name, or null.
    const FieldInfo* field(std::string_view name) const { return type_ ? type_->field(name) : nullptr; }
    // 0 (false) for a field the type does not have (null) or that is not a number (bool).
    double number(const FieldInfo* field) const;
    bool flag(const FieldInfo* field) const;

    // What a scene's wiring names but the registry does not know, or "" when all is known.
    static std::string unknown(std::string_view typeName, std::initializer_list<std::string_view> fields);

private:
    const TypeInfo* type_ = nullptr;
    Ref<Component> component_;
};

} // namespace steppe
