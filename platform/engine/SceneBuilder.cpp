#include "platform/engine/SceneBuilder.h"

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"

#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace steppe {

namespace {
const std::set<std::string> kSceneKeys = {"settings", "objects"};
const std::set<std::string> kObjectKeys = {"id",     "name",      "tag",        "layer",
                                           "active", "transform", "components", "children"};
const std::set<std::string> kTransformKeys = {"position", "rotation", "scale"};
// Past this no level of ours places, turns or sizes anything, and floats lose whole units.
constexpr double kMaxTransformValue = 1e6;

// Where in the file a fault is, for the one message that names it.
struct ScenePlace {
    std::string object;
    std::string component;
    std::string field;

    std::string describe() const {
        std::string s;
        if (!object.empty()) s += "object " + object;
        if (!component.empty()) s += ", component " + component;
        if (!field.empty()) s += ", field " + field;
        return s;
    }
};
} // namespace

// Reads one file's objects; its ids and references are its own.
class BuildContext final : public DecodeContext {
public:
    BuildContext(const SceneBuilder& builder, BuiltScene& out, std::string file, bool asTemplate,
                 std::map<std::string, GameObject*>& templateCache, int templateDepth)
        : builder_(builder), out_(out), file_(std::move(file)), asTemplate_(asTemplate),
          templateCache_(templateCache), templateDepth_(templateDepth) {}

    [[noreturn]] void fail(const std::string& message) const {
        std::string where = place.describe();
        throw SceneError(file_ + ": " + (where.empty() ? "" : where + ": ") + message);
    }

    void resolveLater(const Json& value, std::function<void(GameObject*)> bind) override {
        if (value.is_null()) return;
        bool isRef =
            value.is_object() && value.size() == 1 && value.contains("ref") && value["ref"].is_string();
        bool isTemplate = value.is_object() && value.size() == 1 && value.contains("template") &&
                          value["template"].is_string();
        if (!isRef && !isTemplate)
            throw LoadError("expected a reference {\"ref\": id} or {\"template\": path}, got " +
                            value.dump());
        GameObject* templateRoot = nullptr;
        if (isTemplate) templateRoot = loadTemplate(value["template"].get<std::string>());
        later_.push_back(
            {isRef ? value["ref"].get<std::string>() : std::string(), templateRoot, std::move(bind), place});
    }

    void onActivate(std::function<void()> fixup) override { out_.fixups.push_back(std::move(fixup)); }

    const Json& contentFile(const std::string& relativePath) override {
        if (auto it = contentFiles_.find(relativePath); it != contentFiles_.end()) return it->second;
        // A name from scene data never reaches outside the content folder.
        std::filesystem::path relative(relativePath);
        bool inside = !relative.empty() && relative.is_relative();
        for (const auto& part : relative)
            if (part == "..") inside = false;
        if (!inside) throw LoadError("\"" + relativePath + "\" is not a path inside the content folder");
        try {
            Json document = JsonFile::read(builder_.contentDir() / relativePath);
            return contentFiles_.emplace(relativePath, std::move(document)).first->second;
        } catch (const SceneError& e) {
            throw LoadError(e.what());
        }
    }

    void addId(const std::string& id, GameObject* object) {
        if (!ids_.emplace(id, object).second) fail("id " + quotedName(id) + " is used twice");
    }

    // Binds every reference once all objects of the file exist.
    void resolveAll() {
        for (auto& l : later_) {
            place = l.place;
            GameObject* target = l.templateRoot;
            if (!target) {
                auto it = ids_.find(l.id);
                if (it == ids_.end()) fail("reference to " + quotedName(l.id) + " does not resolve");
                target = it->second;
            }
            try {
                l.bind(target);
            } catch (const LoadError& e) {
                fail(e.what());
            }
        }
        later_.clear();
    }

    GameObject* loadTemplate(const std::string& path);

    void buildObject(const Json& j, GameObject* parent, int depth);

    ScenePlace place;

private:
    struct Later {
        std::string id;
        GameObject* templateRoot;
        std::function<void(GameObject*)> bind;
        ScenePlace place;
    };

    void buildComponent(const Json& j, GameObject& object);

    const SceneBuilder& builder_;
    BuiltScene& out_;
    std::string file_;
    bool asTemplate_;
    std::map<std::string, GameObject*>& templateCache_;
    int templateDepth_;
    std::map<std::string, GameObject*> ids_;
    std::vector<Later> later_;
    std::map<std::string, Json> contentFiles_;
};

namespace {
std::string jsonString(const Json& j, const char* key, BuildContext& ctx) {
    if (!j[key].is_string())
        ctx.fail(std::string("\"") + key + "\" must be a string, got " + jsonTypeName(j[key]));
    return j[key].get<std::string>();
}

Vec3 jsonVector(const Json& j, const char* key, BuildContext& ctx) {
    Vec3 v;
    try {
        FieldCodec<Vec3>::decode(j[key], v, ctx);
    } catch (const LoadError& e) {
        ctx.fail(std::string("transform ") + key + ": " + e.what());
    }
    for (const Json& part : j[key])
        if (!(std::fabs(part.get<double>()) <= kMaxTransformValue))
            ctx.fail(std::string("transform ") + key + ": " + part.dump() + " is beyond " +
                     std::to_string(int(kMaxTransformValue)) + " either way");
    return v;
}
} // namespace

void BuildContext::buildObject(const Json& j, GameObject* parent, int depth) {
    place = {};
    if (!j.is_object()) fail("an object must be a JSON object, got " + jsonTypeName(j));
    if (depth > JsonFile::kMaxDepth)
        fail("objects are nested deeper than " + std::to_string(JsonFile::kMaxDepth));
    std::string name = j.contains("name") ? jsonString(j, "name", *this) : std::string("GameObject");
    place.object = quotedName(name);
    for (auto& [key, value] : j.items())
        if (!kObjectKeys.count(key)) fail("unknown key " + quotedName(key));
    auto owned = std::make_unique<GameObject>(name);
    GameObject& object = *owned;
    object.template_ = asTemplate_;
    out_.objects.push_back(std::move(owned));
    if (j.contains("id")) addId(jsonString(j, "id", *this), &object);
    if (j.contains("tag")) object.setTag(jsonString(j, "tag", *this));
    if (j.contains("layer")) object.setLayer(jsonString(j, "layer", *this));
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) fail("\"active\" must be a bool");
        object.active_ = j["active"].get<bool>();
    }
    if (parent) object.transform_.setParent(parent, false);
    if (j.contains("transform")) {
        const Json& t = j["transform"];
        if (!t.is_object()) fail("\"transform\" must be an object");
        for (auto& [key, value] : t.items())
            if (!kTransformKeys.count(key)) fail("unknown transform key " + quotedName(key));
        if (t.contains("position")) object.transform_.setLocalPosition(jsonVector(t, "position", *this));
        if (t.contains("rotation")) object.transform_.setLocalEulerAngles(jsonVector(t, "rotation", *this));
        if (t.contains("scale")) object.transform_.setLocalScale(jsonVector(t, "scale", *this));
    }
    if (j.contains("components")) {
        const Json& list = j["components"];
        if (!list.is_array()) fail("\"components\" must be a list");
        for (const Json& c : list)
            buildComponent(c, object);
        place.component.clear();
    }
    if (j.contains("children")) {
        const Json& list = j["children"];
        if (!list.is_array()) fail("\"children\" must be a list");
        for (const Json& child : list) {
            buildObject(child, &object, depth + 1);
            place = {};
            place.object = quotedName(name);
        }
    }
}

void BuildContext::buildComponent(const Json& j, GameObject& object) {
    place.component.clear();
    place.field.clear();
    if (!j.is_object()) fail("a component must be a JSON object");
    if (!j.contains("type") || !j["type"].is_string()) fail("a component needs a \"type\"");
    std::string typeName = j["type"];
    place.component = typeName;
    const TypeInfo* type = TypeRegistry::instance().find(typeName);
    if (!type) fail("unknown component type " + quotedName(typeName));
    if (!type->create) fail("component type \"" + typeName + "\" cannot be placed in a scene");
    std::unique_ptr<Component> component = type->create();
    component->owner_ = &object;
    component->type_ = type;
    for (auto& [key, value] : j.items()) {
        if (key == "type") continue;
        place.field = key;
        if (key == "enabled") {
            if (!value.is_boolean()) fail("expected a bool, got " + jsonTypeName(value));
            component->enabled_ = value.get<bool>();
            continue;
        }
        const FieldInfo* field = type->field(key);
        if (!field) fail("unknown field");
        try {
            field->set(*field, *component, value, *this);
        } catch (const LoadError& e) {
            fail(e.what());
        }
    }
    place.field.clear();
    type->forEachField([&](const FieldInfo& field) {
        if (field.required && (!j.contains(field.name) || j[field.name].is_null()))
            out_.warnings.push_back(file_ + ": " + place.describe() + ": field " + field.name +
                                    " must be set");
    });
    for (const TypeInfo* t = type; t; t = t->baseType()) {
        if (!t->check) continue;
        ValidationReport report;
        t->check(*component, report);
        for (auto& w : report.warnings)
            out_.warnings.push_back(file_ + ": " + place.describe() + ": " + w);
        if (!report.errors.empty()) fail(report.errors.front());
    }
    object.components_.push_back(std::move(component));
}

GameObject* BuildContext::loadTemplate(const std::string& path) {
    if (!SceneBuilder::validTemplatePath(path))
        throw LoadError("template path \"" + path + "\" is not allowed");
    if (auto it = templateCache_.find(path); it != templateCache_.end()) return it->second;
    if (templateDepth_ > 8) throw LoadError("templates name each other more than 8 deep at \"" + path + "\"");
    std::filesystem::path file = builder_.templateFile(path);
    Json document;
    try {
        document = JsonFile::read(file);
    } catch (const SceneError& e) {
        throw LoadError(std::string("template \"") + path + "\": " + e.what());
    }
    size_t first = out_.objects.size();
    // A template's ids are its own; it may name other templates.
    BuildContext inner(builder_, out_, file.string(), true, templateCache_, templateDepth_ + 1);
    if (!document.is_object()) inner.fail("a template must be an object");
    inner.buildObject(document, nullptr, 0);
    GameObject* root = out_.objects[first].get();
    templateCache_[path] = root;
    inner.resolveAll();
    return root;
}

bool SceneBuilder::validTemplatePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    size_t segment = 0;
    for (char c : path) {
        if (c == '/') {
            if (segment == 0) return false;
            segment = 0;
            continue;
        }
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-';
        if (!ok) return false;
        ++segment;
    }
    return true;
}

std::filesystem::path SceneBuilder::templateFile(std::string_view path) const {
    return contentDir_ / "templates" / (std::string(path) + ".json");
}

BuiltScene SceneBuilder::buildScene(const std::filesystem::path& file) const {
    return buildScene(JsonFile::read(file), file.string());
}

BuiltScene SceneBuilder::buildScene(const Json& document, const std::string& fileLabel) const {
    BuiltScene out;
    out.file = fileLabel;
    out.name = std::filesystem::path(fileLabel).stem().string();
    std::map<std::string, GameObject*> templates;
    BuildContext ctx(*this, out, fileLabel, false, templates, 0);
    if (!document.is_object()) ctx.fail("a scene must be a JSON object with \"objects\"");
    for (auto& [key, value] : document.items())
        if (!kSceneKeys.count(key)) ctx.fail("unknown key " + quotedName(key));
    if (document.contains("settings")) {
        if (!document["settings"].is_object()) ctx.fail("\"settings\" must be an object");
        out.settings = document["settings"];
    }
    if (!document.contains("objects") || !document["objects"].is_array())
        ctx.fail("a scene needs an \"objects\" list");
    for (const Json& j : document["objects"])
        ctx.buildObject(j, nullptr, 0);
    ctx.resolveAll();
    return out;
}

BuiltScene SceneBuilder::buildTemplate(std::string_view path) const {
    BuiltScene out;
    out.name = std::string(path);
    std::map<std::string, GameObject*> templates;
    BuildContext ctx(*this, out, templateFile(path).string(), false, templates, 0);
    try {
        GameObject* root = ctx.loadTemplate(std::string(path));
        // The root comes first, as callers take it from there.
        auto it =
            std::find_if(out.objects.begin(), out.objects.end(), [&](auto& o) { return o.get() == root; });
        std::rotate(out.objects.begin(), it, it + 1);
    } catch (const LoadError& e) {
        throw SceneError(e.what());
    }
    return out;
}

namespace {
class CopyMap final : public CloneMap {
public:
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    GameObject* map(GameObject* source) const override {
        auto it = objects.find(source);
        return it == objects.end() ? source : it->second;
    }
    Component* map(Component* source) const override {
        auto it = components.find(source);
        return it == components.end() ? source : it->second;
    }
};
} // namespace

GameObject* SceneBuilder::copyInto(BuiltScene& out, GameObject& source, GameObject* parent, bool asTemplate,
                                   CloneMap& cloneMap) {
    auto& map = static_cast<CopyMap&>(cloneMap);
    auto owned = std::make_unique<GameObject>(source.name());
    GameObject& copy = *owned;
    copy.tag_ = source.tag_;
    copy.layer_ = source.layer_;
    copy.active_ = source.active_;
    copy.template_ = asTemplate;
    copy.transform_.localPosition_ = source.transform_.localPosition_;
    copy.transform_.localRotation_ = source.transform_.localRotation_;
    copy.transform_.localScale_ = source.transform_.localScale_;
    out.objects.push_back(std::move(owned));
    if (parent) copy.transform_.setParent(parent, false);
    map.objects[&source] = &copy;
    for (auto& c : source.components_) {
        const TypeInfo& type = c->typeInfo();
        if (!type.create) continue;
        std::unique_ptr<Component> made = type.create();
        made->owner_ = &copy;
        made->type_ = &type;
        made->enabled_ = c->enabled_;
        map.components[c.get()] = made.get();
        copy.components_.push_back(std::move(made));
    }
    for (GameObject* child : source.transform_.children())
        copyInto(out, *child, &copy, asTemplate, cloneMap);
    return &copy;
}

BuiltScene SceneBuilder::copy(GameObject& original, bool asTemplate) {
    BuiltScene out;
    auto map = std::make_shared<CopyMap>();
    copyInto(out, original, nullptr, asTemplate, *map);
    // Fields are copied once the copies are in the world, so references can become handles.
    out.fixups.push_back([map] {
        for (auto& pair : map->components) {
            const Component& source = *pair.first;
            Component& copy = *pair.second;
            source.typeInfo().forEachField([&](const FieldInfo& f) { f.copy(source, copy, *map); });
        }
    });
    return out;
}

} // namespace steppe
