/*
 * Turns a textual probe path into a JSON value read from the world. A path is first split into its
 * kind and names, then checked against the type registry without needing a world, and only then
 * resolved to an input, a shared value or an object. Reading repeats the check itself and relies
 * on it: the registry lookups that follow are dereferenced without another test, so a rule
 * loosened in the check must be matched in the read.
 */
#include "app/FieldProbe.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"

namespace steppe {

namespace {
// What a probe path names: an input, a shared value, an object's own flag, or a component's field.
struct ProbePath {
    // The kind decides which strings are filled: inputs use only the field, shared values the
    // component and field, an active flag the object and field, and a component's field all three.
    enum class Kind { InputButton, InputAxis, Shared, ObjectActive, Field } kind = Kind::Field;
    std::string object; // "Object" or "Object/Child"
    std::string component;
    std::string field;
};

// A name added here also needs its own branch in read, whose last branch returns forward for
// whatever is left.
const std::vector<std::string> kTransformFields = {"position", "localPosition", "rotation", "forward"};

const char* kShapes =
    "a probe is \"Object/Component.field\", \"Object/Child/Component.field\", \"Object.active\", "
    "\"Type::shared\", \"input:button:NAME\" or \"input:axis:NAME\"";

std::optional<ProbePath> split(std::string_view path) {
    ProbePath p;
    // Input prefixes are tried first and the rest is taken whole, so an input's name may itself
    // hold dots, slashes or colons: "input:button:a.b" gives the field "a.b".
    for (auto [prefix, kind] : {std::pair{std::string_view("input:button:"), ProbePath::Kind::InputButton},
                                std::pair{std::string_view("input:axis:"), ProbePath::Kind::InputAxis}}) {
        if (path.substr(0, prefix.size()) != prefix) continue;
        p.kind = kind;
        p.field = std::string(path.substr(prefix.size()));
        if (p.field.empty()) return std::nullopt;
        return p;
    }
    if (size_t colons = path.find("::"); colons != std::string_view::npos) {
        p.kind = ProbePath::Kind::Shared;
        p.component = std::string(path.substr(0, colons));
        p.field = std::string(path.substr(colons + 2));
        if (p.component.empty() || p.field.empty()) return std::nullopt;
        return p;
    }
    // The last dot separates the field, so object names may contain dots: "A.b/Transform.position"
    // gives "A.b/Transform" and "position".
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string_view left = path.substr(0, dot);
    p.field = std::string(path.substr(dot + 1));
    size_t slash = left.rfind('/');
    std::string_view last = slash == std::string_view::npos ? left : left.substr(slash + 1);
    // "Karakter/Kilic.active" names a child's flag; "Karakter/Figher.heal" a component's field.
    bool namesComponent = slash != std::string_view::npos &&
                          (last == "Transform" || TypeRegistry::instance().find(last) != nullptr);
    // Without a slash nothing is taken for a component, so "Transform.position" is refused. After
    // a slash a registered type name wins over a child of the same name. An unregistered one
    // counts as a child, for which only "active" is accepted.
    if (!namesComponent) {
        if (p.field != "active") return std::nullopt;
        p.kind = ProbePath::Kind::ObjectActive;
        p.object = std::string(left);
    } else {
        p.object = std::string(left.substr(0, slash));
        p.component = std::string(last);
    }
    if (p.object.empty() || p.field.empty()) return std::nullopt;
    return p;
}

// An inactive object still answers for its own active flag, so the first match of the path is taken when no
// active one is there.
GameObject* findObject(World& world, const std::string& path, bool includeInactive) {
    if (GameObject* active = world.find(path)) return active;
    if (!includeInactive) return nullptr;
    size_t slash = path.find('/');
    std::string root = path.substr(0, slash);
    for (GameObject* o : world.objects()) {
        // The path starts at a root, so objects with a parent are passed over, as are templates
        // and objects about to be destroyed.
        if (o->isTemplate() || o->isDestroyQueued() || o->name() != root || o->transform().parent()) continue;
        if (slash == std::string::npos) return o;
        // A root lacking the child does not end the search, since another root of the same name
        // may have it.
        if (GameObject* child = o->transform().find(path.substr(slash + 1))) return child;
    }
    return nullptr;
}

Json vector(Vec3 v) {
    return Json::array({v.x, v.y, v.z});
}
} // namespace

std::optional<std::string> FieldProbe::checkPath(std::string_view path) {
    auto p = split(path);
    if (!p) return std::string(kShapes);
    if (p->kind == ProbePath::Kind::Shared) {
        // Splitting does not look up the type of a shared value, so it can still be unknown here.
        const TypeInfo* type = TypeRegistry::instance().find(p->component);
        if (!type) return "unknown component type \"" + p->component + "\"";
        if (!type->sharedValue(p->field)) return p->component + " has no shared value \"" + p->field + "\"";
    }
    // For inputs and active flags only the form is checked; whether the object exists shows up
    // when it is read.
    if (p->kind != ProbePath::Kind::Field) return std::nullopt;
    if (p->component == "Transform") {
        if (std::find(kTransformFields.begin(), kTransformFields.end(), p->field) == kTransformFields.end())
            return "Transform has position, localPosition, rotation and forward, not \"" + p->field + "\"";
        return std::nullopt;
    }
    // Not null here: split yields this kind only for "Transform", handled above, or a registered
    // type.
    const TypeInfo* type = TypeRegistry::instance().find(p->component);
    if (p->field != "enabled" && !type->field(p->field))
        return p->component + " has no field \"" + p->field + "\"" + didYouMean(p->field, type->fieldNames());
    return std::nullopt;
}

bool FieldProbe::read(World& world, std::string_view path, nlohmann::ordered_json& value,
                      std::string& error) {
    if (auto malformed = checkPath(path)) {
        error = *malformed;
        return false;
    }
    ProbePath p = *split(path);
    switch (p.kind) {
    case ProbePath::Kind::InputButton: {
        const Input& input = world.service<Input>();
        value = {{"engine", input.getButton(p.field)}, {"virtual", input.virtualButton(p.field)}};
        return true;
    }
    case ProbePath::Kind::InputAxis: {
        const Input& input = world.service<Input>();
        value = {{"engine", input.getAxis(p.field)}, {"virtual", input.virtualAxis(p.field)}};
        return true;
    }
    case ProbePath::Kind::Shared:
        value = TypeRegistry::instance().find(p.component)->sharedValue(p.field)->get();
        return true;
    case ProbePath::Kind::ObjectActive:
    case ProbePath::Kind::Field:
        break;
    }
    bool ownFlag = p.kind == ProbePath::Kind::ObjectActive;
    // Only the active flag may be read from an inactive object; fields need an active one.
    GameObject* object = findObject(world, p.object, ownFlag);
    if (!object) {
        error = std::string(ownFlag ? "no object \"" : "no active object \"") + p.object + "\"";
        return false;
    }
    if (ownFlag) {
        value = object->activeSelf();
        return true;
    }
    if (p.component == "Transform") {
        const Transform& t = object->transform();
        if (p.field == "position")
            value = vector(t.position());
        else if (p.field == "localPosition")
            value = vector(t.localPosition());
        else if (p.field == "rotation")
            value = vector(t.eulerAngles());
        else
            value = vector(t.forward());
        return true;
    }
    const TypeInfo* type = TypeRegistry::instance().find(p.component);
    Component* component = object->getComponent(*type);
    if (!component) {
        error = "\"" + p.object + "\" has no " + p.component;
        return false;
    }
    // Tested before the registered fields, because "enabled" comes from the component itself and
    // passes the check without being registered.
    if (p.field == "enabled")
        value = component->enabled();
    else
        value = type->field(p.field)->get(*component);
    return true;
}

} // namespace steppe
