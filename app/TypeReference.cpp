/*
 * Prints the component types known to the registry: their names alone when no type is asked for,
 * or one type's fields and methods. Default values come from a component created on the spot, so
 * they match what the type's own factory produces. An unknown name goes to the error stream with a
 * suggestion and yields 2.
 */
#include "app/TypeReference.h"

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

#include <sstream>

namespace steppe {

namespace {
std::string number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Tests whether a bound is present, not its value, so a minimum of 0 still prints as "at least 0".
// Both bounds are tried first, or a field with two would show only one.
std::string range(const FieldInfo& field) {
    if (field.min && field.max) return "from " + number(*field.min) + " to " + number(*field.max);
    if (field.min) return "at least " + number(*field.min);
    if (field.max) return "at most " + number(*field.max);
    return "";
}

const char* levelName(FieldLevel level) {
    switch (level) {
    case FieldLevel::Required:
        return "required";
    case FieldLevel::Expected:
        return "expected";
    case FieldLevel::Optional:
        break;
    }
    // An optional field gets an empty note, which describeType leaves out together with its comma.
    return "";
}

void describeType(const TypeInfo& type, std::ostream& out) {
    out << type.name;
    if (const TypeInfo* base = type.baseType()) out << " (a " << base->name << ")";
    if (!type.create) out << " (not placed in scenes)";
    out << '\n';
    // A fresh component holds the defaults a scene starts from.
    std::unique_ptr<Component> fresh = type.create ? type.create() : nullptr;
    out << "fields:\n";
    type.forEachField([&](const FieldInfo& field) {
        out << "  " << field.name << ": " << field.typeName();
        if (fresh) out << " = " << field.get(*fresh).dump();
        for (const std::string& note : {range(field), std::string(levelName(field.level))})
            if (!note.empty()) out << ", " << note;
        out << '\n';
    });
    out << "methods:\n";
    type.forEachMethod([&](const MethodInfo& method) {
        out << "  " << method.name << "(" << (method.arg == ArgKind::None ? "" : argKindName(method.arg))
            << ")\n";
    });
}
} // namespace

int TypeReference::run(const std::string& typeName, std::ostream& out, std::ostream& err) {
    const TypeRegistry& registry = TypeRegistry::instance();
    if (typeName.empty()) {
        for (const TypeInfo* type : registry.all())
            out << type->name << '\n';
        return 0;
    }
    const TypeInfo* type = registry.find(typeName);
    if (!type) {
        err << "error: unknown component type \"" << typeName << "\""
            << didYouMean(typeName, registry.names()) << '\n';
        return 2;
    }
    describeType(*type, out);
    return 0;
}

} // namespace steppe
