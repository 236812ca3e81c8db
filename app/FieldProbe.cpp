#include "app/FieldProbe.h"

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/World.h"

namespace steppe {

namespace {
struct ProbePath {
    std::string object;
    std::string component;
    std::string field;
};

std::optional<ProbePath> split(std::string_view path) {
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string_view left = path.substr(0, dot);
    size_t slash = left.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    ProbePath p{std::string(left.substr(0, slash)), std::string(left.substr(slash + 1)),
                std::string(path.substr(dot + 1))};
    if (p.object.empty() || p.component.empty() || p.field.empty()) return std::nullopt;
    return p;
}
} // namespace

std::optional<std::string> FieldProbe::checkPath(std::string_view path) {
    auto p = split(path);
    if (!p) return "a probe is \"Object/Component.field\" or \"Object/Child/Component.field\"";
    const TypeInfo* type = TypeRegistry::instance().find(p->component);
    if (!type) return "unknown component type " + quotedName(p->component);
    if (!type->field(p->field)) return quotedName(p->component) + " has no field " + quotedName(p->field);
    return std::nullopt;
}

bool FieldProbe::read(World& world, std::string_view path, nlohmann::ordered_json& value,
                      std::string& error) {
    auto p = split(path);
    if (!p) {
        error = *checkPath(path);
        return false;
    }
    GameObject* object = world.find(p->object);
    if (!object) {
        error = "no active object " + quotedName(p->object);
        return false;
    }
    const TypeInfo* type = TypeRegistry::instance().find(p->component);
    Component* component = type ? object->getComponent(*type) : nullptr;
    const FieldInfo* field = type ? type->field(p->field) : nullptr;
    if (!component || !field) {
        error = quotedName(p->object) + " has no " + quotedName(p->component) + " with a field " +
                quotedName(p->field);
        return false;
    }
    value = field->get(*component);
    return true;
}

} // namespace steppe
