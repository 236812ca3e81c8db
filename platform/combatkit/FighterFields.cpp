/*
 * Reads another component's fields through the type registry, without its class. The constructor
 * looks up the type and component, field() gives a description to keep, and number and flag read
 * through it as often as needed.
 */
#include "platform/combatkit/FighterFields.h"

namespace steppe {

// The second initializer uses type_, so type_ must stay declared before component_ in the class.
FighterFields::FighterFields(const GameObject& object, std::string_view typeName)
    : type_(TypeRegistry::instance().find(typeName)),
      component_(type_ ? object.getComponent(*type_) : nullptr) {}

double FighterFields::number(const FieldInfo* field) const {
    const Component* component = component_.get();
    if (!field || !component) return 0;
    // Going through Json lets one function read integer and floating-point fields alike.
    Json value = field->get(*component);
    return value.is_number() ? value.get<double>() : 0;
}

bool FighterFields::flag(const FieldInfo* field) const {
    const Component* component = component_.get();
    if (!field || !component) return false;
    Json value = field->get(*component);
    return value.is_boolean() && value.get<bool>();
}

std::string FighterFields::unknown(std::string_view typeName,
                                   std::initializer_list<std::string_view> fields) {
    const TypeInfo* type = TypeRegistry::instance().find(typeName);
    if (!type) return "unknown fighter type \"" + std::string(typeName) + "\"";
    for (std::string_view field : fields)
        if (!type->field(field))
            return std::string(typeName) + " has no field \"" + std::string(field) + "\"";
    return "";
}

} // namespace steppe
