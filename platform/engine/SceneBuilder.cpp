/*
 * Turns scene and template JSON into game objects with components, and copies object trees that
 * are already built. Reading takes two passes: objects and components are made first while
 * references are queued, then the queue is bound and rules that span objects are checked. Faults
 * are gathered as lines of text rather than stopping at the first one, and a single collected
 * fault is enough for the build to end in a SceneError instead of a result. Each template is read
 * by a context of its own, with its own ids, but shares the output, fault list and template cache
 * with whoever named it. Work that must wait until later is handed back as fixups in the
 * BuiltScene, which is where a copy gets its component field values.
 */
#include "platform/engine/SceneBuilder.h"

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneInclude.h"
#include "platform/engine/SceneView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace steppe {

namespace {

// A key that is not in these sets is reported as unknown, so a new key has to be added here as
// well as in the code that reads it.
const std::set<std::string> kSceneKeys = {"include", "settings", "objects"};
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

    // Empty parts are left out. With object "Door" in quotes, component Hinge and field angle it
    // gives: object "Door", component Hinge, field angle.
    std::string describe() const {
        std::string s;
        if (!object.empty()) s += "object " + object;
        if (!component.empty()) s += ", component " + component;
        if (!field.empty()) s += ", field " + field;
        return s;
    }
};
} // namespace

namespace {
std::string joinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (auto& line : lines)
        joined += (joined.empty() ? "" : "\n") + line;
    return joined;
}

// Unwinds the part of a file being read once its fault is recorded: the rest of the file is still read.
struct Skipped {};

} // namespace

// The base class is initialised before faults_, so the lines are joined for what() before the
// vector is moved from.
SceneError::SceneError(std::vector<std::string> faults)
    : std::runtime_error(joinLines(faults)), faults_(std::move(faults)) {}

// Reads one file's objects; its ids and references are its own.
class BuildContext final : public DecodeContext {
public:
    // The output, view, fault list and template cache are held by reference and must outlive the
    // context. A template's context gets the same four, so its objects and faults land beside
    // those of the scene, while ids, queued references and read content files stay separate.
    BuildContext(const SceneBuilder& builder, BuiltScene& out, SceneView& view,
                 std::vector<std::string>& faults, std::string file, bool asTemplate,
                 std::map<std::string, GameObject*>& templateCache, int templateDepth)
        : builder_(builder), out_(out), view_(view), faults_(faults), file_(std::move(file)),
          asTemplate_(asTemplate), templateCache_(templateCache), templateDepth_(templateDepth) {}

    // Records a fault at the current place; reading goes on.
    void fault(const std::string& message) {
        // The same line is kept once. The text includes file and place, so equal messages from two
        // differently named objects both stay.
        std::string line = file_ + ": " + at({}) + message;
        if (std::find(faults_.begin(), faults_.end(), line) == faults_.end()) faults_.push_back(line);
    }
    // Records a fault and gives up the part being read (a field, a component, an object).
    [[noreturn]] void fail(const std::string& message) {
        // The fault is recorded before the throw because Skipped carries no text, and those who
        // catch it either drop it or rely on the list.
        fault(message);
        throw Skipped{};
    }

    // A null value leaves the field as it is and bind is never called. A template is loaded right
    // here, while an id has to wait for resolveAll, since the object it names may come later in
    // the file.
    void resolveLater(const Json& value, std::function<void(GameObject*)> bind) override {
        if (value.is_null()) return;
        // Exactly one key is accepted, so {"ref": "door", "x": 1} is refused rather than having
        // its second key ignored.
        bool isRef =
            value.is_object() && value.size() == 1 && value.contains("ref") && value["ref"].is_string();
        bool isTemplate = value.is_object() && value.size() == 1 && value.contains("template") &&
                          value["template"].is_string();
        if (!isRef && !isTemplate)
            throw LoadError("expected a reference {\"ref\": id} or {\"template\": path}, got " +
                            value.dump());
        GameObject* templateRoot = nullptr;
        if (isTemplate) templateRoot = loadTemplate(value["template"].get<std::string>());
        // Place and component are stored with the entry because both will have moved on by the
        // time it is bound. Loading a template does not disturb them, as that runs in another
        // context.
        later_.push_back({isRef ? value["ref"].get<std::string>() : std::string(), templateRoot,
                          std::move(bind), place, component_});
    }

    // The fixup is passed on in the BuiltScene and is not run during the build.
    void onActivate(std::function<void()> fixup) override { out_.fixups.push_back(std::move(fixup)); }

    // Documents are cached by path alone, so the reader passed on the first successful call
    // decides what later calls with that path get. The returned reference stays valid for the life
    // of the context, because inserting into a std::map does not move its other elements.
    const Json& contentFile(const std::string& relativePath, ContentReader read = nullptr) override {
        if (auto it = contentFiles_.find(relativePath); it != contentFiles_.end()) return it->second;
        // A name from scene data never reaches outside the content folder.
        std::filesystem::path relative(relativePath);
        bool inside = !relative.empty() && relative.is_relative();
        // The test is on the written path: "maps/../a.json" is refused even though it would lead
        // back inside.
        for (const auto& part : relative)
            if (part == "..") inside = false;
        if (!inside) throw LoadError("\"" + relativePath + "\" is not a path inside the content folder");
        try {
            const std::filesystem::path file = builder_.contentDir() / relativePath;
            Json document = read ? read(file) : JsonFile::read(file);
            return contentFiles_.emplace(relativePath, std::move(document)).first->second;
        } catch (const SceneError& e) {
            // Rethrown as LoadError, which buildComponent catches around each field, so the fault
            // is listed with that field's place and reading continues.
            throw LoadError(e.what());
        }
    }

    std::vector<std::string> contentNames(const std::string& folder) override {
        std::vector<std::string> names;
        // With an error code a folder that cannot be opened yields an empty list instead of an
        // exception.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(builder_.contentDir() / folder, error))
            if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
        // Directory iteration has no specified order; sorting gives callers the same list each
        // time.
        std::sort(names.begin(), names.end());
        return names;
    }

    // On a duplicate the first object keeps the id, and references to it bind to that one.
    void addId(const std::string& id, GameObject* object) {
        if (!ids_.emplace(id, object).second) fault("id \"" + id + "\" is used twice");
    }

    // Binds every reference once all objects of the file exist; the scene-wide checks see what each names.
    void resolveAll() {
        // A bind must not call resolveLater on this context, as growing later_ would invalidate
        // the loop.
        for (auto& l : later_) {
            place = l.place;
            // A set templateRoot means the target is already known; otherwise the id is looked up
            // among this file's own ids.
            GameObject* target = l.templateRoot;
            if (!target) {
                auto it = ids_.find(l.id);
                if (it == ids_.end()) {
                    // Marking the component makes checkScene pass over it, so a reference that
                    // failed to bind does not set off further faults from rules that expect it.
                    if (l.component) faulty_.insert(l.component);
                    fault("reference to " + quotedName(l.id) + " does not resolve" +
                          didYouMean(l.id, idNames()));
                    continue;
                }
                target = it->second;
            }
            try {
                l.bind(target);
            } catch (const LoadError& e) {
                if (l.component) faulty_.insert(l.component);
                fault(e.what());
                continue;
            }
            // Added after a successful bind, so the view that the cross-object rules consult holds
            // no reference that was refused.
            if (l.component) view_.addReference(*l.component, l.place.field, target);
        }
        later_.clear();
    }

    // The second pass: each component's rules across objects, once the whole file is bound.
    void checkScene() {
        checkTags();
        // Objects of loaded templates are visited too, since they are in the same list.
        for (auto& object : out_.objects) {
            for (auto& component : object->components_) {
                // A component with faults of its own holds half-read values; its cross-object rules wait.
                if (faulty_.count(component.get())) continue;
                place = placeOf(*object);
                place.component = component->typeInfo().name;
                // Runs from the component's own type up through its bases, so a derived type adds
                // to the inherited rules and does not replace them.
                for (const TypeInfo* t = &component->typeInfo(); t; t = t->baseType()) {
                    if (!t->checkScene) continue;
                    ValidationReport report;
                    t->checkScene(*component, view_, report);
                    take(report);
                }
            }
        }
    }

    // A tag one letter off a tag the game looks for is a slip: a soldier tagged "Enmy" is never fought.
    void checkTags() {
        std::vector<std::string> known = TypeRegistry::instance().tagsLookedFor();
        // A field such as ColEntOtherTag's `Tag` makes its value a tag the scene looks for.
        for (auto& object : out_.objects)
            for (auto& component : object->components_)
                component->typeInfo().forEachField([&](const FieldInfo& field) {
                    // The suffix is case-sensitive: a field named targetTag counts, one named tag
                    // does not.
                    if (!field.name.ends_with("Tag")) return;
                    Json value = field.get(*component);
                    if (value.is_string()) known.push_back(value.get<std::string>());
                });
        for (auto& object : out_.objects) {
            const std::string& tag = object->tag();
            if (std::find(known.begin(), known.end(), tag) != known.end()) continue;
            for (const std::string& near : known) {
                // Exact matches were passed over above, so this leaves tags that are one edit
                // away. Tags further off are taken as deliberate and give no warning.
                if (editDistance(tag, near) > 1) continue;
                out_.warnings.push_back(file_ + ": object " + quotedName(object->name()) + ": tag \"" + tag +
                                        "\" is looked for by nothing (did you mean `" + near + "`?)");
                // One suggestion per object is enough, even if several known tags are equally
                // near.
                break;
            }
        }
    }

    // Warnings are kept; every error is a fault of the file.
    void take(const ValidationReport& report) {
        for (auto& w : report.warnings)
            out_.warnings.push_back(file_ + ": " + at(w.field) + w.message);
        for (auto& e : report.errors) {
            // fault() takes its location from place, so the field named by the report is put there
            // for the call and the old place restored for the next error. An error without a field
            // keeps the current one.
            ScenePlace kept = place;
            if (!e.field.empty()) place.field = e.field;
            fault(e.message);
            place = kept;
        }
    }

    bool knowsLayer(const std::string& layer) const { return builder_.layers().count(layer) > 0; }

    GameObject* loadTemplate(const std::string& path);

    void buildObject(const Json& j, GameObject* parent, int depth);

    ScenePlace place;

private:
    // A reference waiting for resolveAll. Either templateRoot is set or id is to be looked up;
    // component is the one whose field holds it, and is null outside a component.
    struct Later {
        std::string id;
        GameObject* templateRoot;
        std::function<void(GameObject*)> bind;
        ScenePlace place;
        const Component* component;
    };

    std::vector<std::string> idNames() const {
        std::vector<std::string> names;
        for (auto& [id, object] : ids_)
            names.push_back(id);
        return names;
    }

    // Gives the current place as a prefix ending in a colon and a space, or nothing when no place
    // is known. A field passed in replaces the current one for this text alone.
    std::string at(const std::string& field) const {
        ScenePlace where = place;
        if (!field.empty()) where.field = field;
        std::string s = where.describe();
        return s.empty() ? s : s + ": ";
    }
    static ScenePlace placeOf(const GameObject& object) {
        ScenePlace where;
        where.object = "\"" + object.name() + "\"";
        return where;
    }

    void buildComponent(const Json& j, GameObject& object);

    const SceneBuilder& builder_;
    BuiltScene& out_;
    SceneView& view_;
    std::vector<std::string>& faults_;
    std::string file_;
    bool asTemplate_;
    std::map<std::string, GameObject*>& templateCache_;
    int templateDepth_;
    std::map<std::string, GameObject*> ids_;
    std::vector<Later> later_;
    std::map<std::string, Json> contentFiles_;
    const Component* component_ = nullptr; // the one being read, so references know whose they are
    // Components with a fault in their fields, checks or references; checkScene passes over them.
    std::set<const Component*> faulty_;
};

namespace {
// The caller checks that the key exists first, because operator[] on a const Json must not be
// given a missing key.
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
    // The comparison is negated so that NaN, which fails every comparison, is refused as well. The
    // limit itself is allowed: 1000000 passes, 1000001 and -1000001 do not.
    for (const Json& part : j[key])
        if (!(std::fabs(part.get<double>()) <= kMaxTransformValue))
            ctx.fail(std::string("transform ") + key + ": " + part.dump() + " is beyond " +
                     std::to_string(int(kMaxTransformValue)) + " either way");
    return v;
}
} // namespace

// Adds one object and, by recursion, its children. A fault before the object is created, such as a
// name that is not a string, drops it together with its children; after that, a fault costs just
// the part it is in.
void BuildContext::buildObject(const Json& j, GameObject* parent, int depth) {
    place = {};
    if (!j.is_object()) fail("an object must be a JSON object, got " + jsonTypeName(j));
    if (depth > JsonFile::kMaxDepth)
        fail("objects are nested deeper than " + std::to_string(JsonFile::kMaxDepth));
    std::string name = j.contains("name") ? jsonString(j, "name", *this) : std::string("GameObject");
    place.object = quotedName(name);
    for (auto& [key, value] : j.items())
        if (!kObjectKeys.count(key))
            fault("unknown key " + quotedName(key) +
                  didYouMean(key, std::vector<std::string>(kObjectKeys.begin(), kObjectKeys.end())));
    auto owned = std::make_unique<GameObject>(name);
    GameObject& object = *owned;
    object.template_ = asTemplate_;
    // Stored before its parts are read, so a parent precedes its children and a template's root
    // precedes objects of templates it names; loadTemplate relies on that. The reference object
    // stays good when the vector grows, since the vector holds pointers.
    out_.objects.push_back(std::move(owned));
    // Each part of an object is read on its own, so one fault does not hide the next.
    auto part = [&](auto read) {
        try {
            read();
        } catch (const Skipped&) {
        }
        // A part may leave its own component, field or even a child object in place, so this
        // object's place is set again whether or not the part failed.
        place = {};
        place.object = quotedName(name);
    };
    if (j.contains("id")) part([&] { addId(jsonString(j, "id", *this), &object); });
    if (j.contains("tag")) part([&] { object.setTag(jsonString(j, "tag", *this)); });
    if (j.contains("layer"))
        part([&] {
            std::string layer = jsonString(j, "layer", *this);
            if (!knowsLayer(layer)) {
                const auto& known = builder_.layers();
                fail("unknown layer " + quotedName(layer) +
                     didYouMean(layer, std::vector<std::string>(known.begin(), known.end())));
            }
            object.setLayer(layer);
        });
    if (j.contains("active"))
        part([&] {
            if (!j["active"].is_boolean()) fail("\"active\" must be a bool");
            object.active_ = j["active"].get<bool>();
        });
    // Linked before the transform is read, and the setters below are the local ones, so the
    // numbers in the file are relative to the parent.
    if (parent) object.transform_.setParent(parent, false);
    if (j.contains("transform"))
        part([&] {
            const Json& t = j["transform"];
            if (!t.is_object()) fail("\"transform\" must be an object");
            for (auto& [key, value] : t.items())
                if (!kTransformKeys.count(key))
                    fault("unknown transform key " + quotedName(key) +
                          didYouMean(key,
                                     std::vector<std::string>(kTransformKeys.begin(), kTransformKeys.end())));
            // A vector that fails ends the whole transform part: after a bad position, rotation
            // and scale are not read.
            if (t.contains("position")) object.transform_.setLocalPosition(jsonVector(t, "position", *this));
            if (t.contains("rotation"))
                object.transform_.setLocalEulerAngles(jsonVector(t, "rotation", *this));
            if (t.contains("scale")) object.transform_.setLocalScale(jsonVector(t, "scale", *this));
        });
    if (j.contains("components"))
        part([&] {
            const Json& list = j["components"];
            if (!list.is_array()) fail("\"components\" must be a list");
            // Each component gets a part inside the list's part, so one that cannot be made does
            // not stop those after it.
            for (const Json& c : list)
                part([&] { buildComponent(c, object); });
        });
    if (j.contains("children"))
        part([&] {
            const Json& list = j["children"];
            if (!list.is_array()) fail("\"children\" must be a list");
            // The recursive call overwrites place with the child's, and the part around it brings
            // back this object's before the next child.
            for (const Json& child : list)
                part([&] { buildObject(child, &object, depth + 1); });
        });
}

// Makes one component, sets its fields from the JSON, runs its type's own checks and hands it to
// the object. An unknown type or one that cannot be created gives up the component; a bad field is
// reported and the rest are still read.
void BuildContext::buildComponent(const Json& j, GameObject& object) {
    place.component.clear();
    place.field.clear();
    if (!j.is_object()) fail("a component must be a JSON object");
    if (!j.contains("type") || !j["type"].is_string()) fail("a component needs a \"type\"");
    std::string typeName = j["type"];
    place.component = typeName;
    const TypeInfo* type = TypeRegistry::instance().find(typeName);
    if (!type) {
        // Cleared because the message itself already names the type.
        place.component.clear();
        fail("unknown component type " + quotedName(typeName) +
             didYouMean(typeName, TypeRegistry::instance().names()));
    }
    if (!type->create) fail("component type \"" + typeName + "\" cannot be placed in a scene");
    std::unique_ptr<Component> component = type->create();
    component->owner_ = &object;
    component->type_ = type;
    // From here resolveLater ties the references it queues to this component. The pointer survives
    // the move into the object below, as the component itself stays where it is on the heap.
    component_ = component.get();
    // Compared with the count after the checks to tell whether this component added a fault of its
    // own.
    size_t faultsBefore = faults_.size();
    for (auto& [key, value] : j.items()) {
        if (key == "type") continue;
        place.field = shownName(key);
        if (key == "enabled") {
            if (!value.is_boolean())
                fault("expected a bool, got " + jsonTypeName(value));
            else
                component->enabled_ = value.get<bool>();
            continue;
        }
        const FieldInfo* field = type->field(key);
        if (!field) {
            fault("unknown field" + didYouMean(key, type->fieldNames()));
            continue;
        }
        // A LoadError still has to be recorded, whereas Skipped means its fault is already in the
        // list.
        try {
            field->set(*field, *component, value, *this);
        } catch (const LoadError& e) {
            fault(e.what());
        } catch (const Skipped&) {
        }
    }
    // Without this, faults from the checks below would be blamed on the last key read.
    place.field.clear();
    type->forEachField([&](const FieldInfo& field) {
        // An explicit null counts as not set, so a required field written as null is still a
        // fault.
        if (j.contains(field.name) && !j[field.name].is_null()) return;
        if (field.level == FieldLevel::Required) {
            place.field = field.name;
            fault("must be set");
            place.field.clear();
        }
        if (field.level == FieldLevel::Expected)
            out_.warnings.push_back(file_ + ": " + at(field.name) + "not set, so its step is skipped");
    });
    for (const TypeInfo* t = type; t; t = t->baseType()) {
        if (!t->check) continue;
        ValidationReport report;
        t->check(*component, report);
        take(report);
    }
    // A faulty component is marked but kept on its object, because queued references still point
    // to it and will be bound.
    if (faults_.size() > faultsBefore) faulty_.insert(component.get());
    object.components_.push_back(std::move(component));
    component_ = nullptr;
}

// Returns the template's root, reading the file on first use and the cache afterwards. Throws
// LoadError when the path or file is refused, so the caller can name the field, and Skipped when
// the template's faults are already listed.
GameObject* BuildContext::loadTemplate(const std::string& path) {
    if (!SceneBuilder::validTemplatePath(path))
        throw LoadError("template path \"" + path + "\" is not allowed");
    if (auto it = templateCache_.find(path); it != templateCache_.end()) {
        // A refused template was named already; its faults are listed once.
        if (!it->second) throw Skipped{};
        return it->second;
    }
    // This also ends templates that name themselves, since the cache has no entry until the
    // objects are built. The scene's context has depth 0 and each template adds one, so a context
    // at depth 9 may load no new template.
    if (templateDepth_ > 8) throw LoadError("templates name each other more than 8 deep at \"" + path + "\"");
    std::filesystem::path file = builder_.templateFile(path);
    Json document;
    try {
        document = JsonFile::read(file);
    } catch (const SceneError& e) {
        throw LoadError(std::string("template \"") + path + "\": " + e.what());
    }
    // The root will be at this index if it gets built; objects of nested templates come after it.
    size_t first = out_.objects.size();
    size_t faultsBefore = faults_.size();
    // A template's ids are its own; it may name other templates.
    BuildContext inner(builder_, out_, view_, faults_, file.string(), true, templateCache_,
                       templateDepth_ + 1);
    try {
        if (!document.is_object()) inner.fail("a template must be an object");
        inner.buildObject(document, nullptr, 0);
    } catch (const Skipped&) {
    }
    GameObject* root = out_.objects.size() > first ? out_.objects[first].get() : nullptr;
    templateCache_[path] = root;
    inner.resolveAll();
    // Faults of nested templates count too, so a template that names a refused one is refused as
    // well. The null left in the cache makes later references skip quietly.
    if (faults_.size() > faultsBefore) {
        templateCache_[path] = nullptr;
        throw Skipped{};
    }
    return root;
}

// The list is read once per builder and later edits to the file are not seen. "Default" is known
// even without a file. A malformed file throws SceneError, which ends the build at once instead of
// joining the collected faults, and nothing is cached, so the next call reads it again.
const std::set<std::string>& SceneBuilder::layers() const {
    if (layers_) return *layers_;
    std::set<std::string> names = {"Default"};
    std::filesystem::path file = contentDir_ / "layers.json";
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        Json list = JsonFile::read(file);
        if (!list.is_array()) throw SceneError(file.string() + ": must be a list of layer names");
        for (const Json& name : list) {
            if (!name.is_string()) throw SceneError(file.string() + ": must be a list of layer names");
            names.insert(name.get<std::string>());
        }
    }
    layers_ = std::move(names);
    return *layers_;
}

// Accepts segments of letters, digits, _ and - joined by single slashes: "units/archer" passes,
// "units//archer" fails on the empty segment, and "units/archer.json" fails on the dot. Having no
// dots also rules out "..".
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

// Does not check the path; loadTemplate runs validTemplatePath before reading. "units/archer"
// becomes templates/units/archer.json in the content folder.
std::filesystem::path SceneBuilder::templateFile(std::string_view path) const {
    return contentDir_ / "templates" / (std::string(path) + ".json");
}

BuiltScene SceneBuilder::buildScene(const std::filesystem::path& file) const {
    return buildScene(JsonFile::read(file), file.string());
}

BuiltScene SceneBuilder::buildScene(const Json& written, const std::string& fileLabel) const {
    std::vector<std::string> faults;
    // The parts a scene includes are read as if written in it, before its own objects.
    const bool includes = written.is_object() && written.contains("include");
    // The expanded document is made just when there is an include; otherwise the written one is
    // used without a copy. Faults found while expanding go into the same list.
    const Json expanded = includes ? SceneInclude::expand(written, contentDir_, fileLabel, faults) : Json();
    const Json& document = includes ? expanded : written;
    BuiltScene out;
    out.file = fileLabel;
    out.name = std::filesystem::path(fileLabel).stem().string();
    std::map<std::string, GameObject*> templates;
    SceneView view(out.objects, contentDir_, sceneDirs_);
    BuildContext ctx(*this, out, view, faults, fileLabel, false, templates, 0);
    try {
        if (!document.is_object()) ctx.fail("a scene must be a JSON object with \"objects\"");
        for (auto& [key, value] : document.items())
            if (!kSceneKeys.count(key))
                ctx.fault("unknown key " + quotedName(key) +
                          didYouMean(key, std::vector<std::string>(kSceneKeys.begin(), kSceneKeys.end())));
        if (document.contains("settings")) {
            if (!document["settings"].is_object())
                ctx.fault("\"settings\" must be an object");
            else
                out.settings = document["settings"];
        }
        if (!document.contains("objects") || !document["objects"].is_array())
            ctx.fail("a scene needs an \"objects\" list");
        for (const Json& j : document["objects"]) {
            try {
                ctx.buildObject(j, nullptr, 0);
            } catch (const Skipped&) {
            }
        }
        // Binding has to come first, since the cross-object rules look at bound references.
        // Neither step runs if the document has no objects list.
        ctx.resolveAll();
        ctx.checkScene();
    } catch (const Skipped&) {
    }
    // The scene is returned whole or not at all; objects built so far are discarded with out.
    if (!faults.empty()) throw SceneError(faults);
    return out;
}

BuiltScene SceneBuilder::buildTemplate(std::string_view path) const {
    BuiltScene out;
    out.name = std::string(path);
    std::map<std::string, GameObject*> templates;
    SceneView view(out.objects, contentDir_, sceneDirs_);
    std::vector<std::string> faults;
    BuildContext ctx(*this, out, view, faults, templateFile(path).string(), false, templates, 0);
    try {
        // The outer context builds no object itself: loadTemplate reads the file in an inner one
        // that marks its objects as template objects, and the cross-object checks then run over
        // everything it loaded.
        GameObject* root = ctx.loadTemplate(std::string(path));
        ctx.checkScene();
        if (!faults.empty()) throw SceneError(faults);
        // The root comes first, as callers take it from there.
        auto it =
            std::find_if(out.objects.begin(), out.objects.end(), [&](auto& o) { return o.get() == root; });
        std::rotate(out.objects.begin(), it, it + 1);
    } catch (const LoadError& e) {
        throw SceneError(e.what());
    } catch (const Skipped&) {
        throw SceneError(faults);
    }
    return out;
}

namespace {
// Maps originals to their copies. Anything outside the copied tree maps to itself, so a reference
// inside the tree moves to the copy while one to an outside object still names that object.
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
    // The map passed in must be a CopyMap, as the cast is not checked.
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
        // A type that cannot be created is left out of the copy and of the map, so references to
        // such a component keep naming the original.
        if (!type.create) continue;
        std::unique_ptr<Component> made = type.create();
        made->owner_ = &copy;
        made->type_ = &type;
        made->enabled_ = c->enabled_;
        // Just the enabled flag is carried over here; other fields wait for the fixup in copy(),
        // which needs the whole tree in the map to redirect references between any two copies.
        map.components[c.get()] = made.get();
        copy.components_.push_back(std::move(made));
    }
    for (GameObject* child : source.transform_.children())
        copyInto(out, *child, &copy, asTemplate, cloneMap);
    return &copy;
}

// Returns the copied tree with its root first. Names, tags, layers and transforms are set at once,
// but component fields keep their initial values until the fixup has run.
BuiltScene SceneBuilder::copy(GameObject& original, bool asTemplate) {
    BuiltScene out;
    // Shared so that the fixup can hold the map after this function returns.
    auto map = std::make_shared<CopyMap>();
    copyInto(out, original, nullptr, asTemplate, *map);
    // Fields are copied once the copies are in the world, so references can become handles.
    out.fixups.push_back([map] {
        // The map holds plain pointers, so the originals and the copies must still exist when this
        // runs. Components are visited in no fixed order.
        for (auto& pair : map->components) {
            const Component& source = *pair.first;
            Component& copy = *pair.second;
            source.typeInfo().forEachField([&](const FieldInfo& f) { f.copy(source, copy, *map); });
        }
    });
    return out;
}

} // namespace steppe
