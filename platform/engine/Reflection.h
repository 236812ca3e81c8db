#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Value.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace steppe {

using Json = nlohmann::ordered_json;

// Bad data found while loading; the loader adds file, object, component and field to the message.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a field's decoder may ask of the loader.
class DecodeContext {
public:
    virtual ~DecodeContext() = default;
    // `value` is {"ref": id}, {"template": path} or null; `bind` runs once every object of the file is
    // built, with the target (null for null), and may throw LoadError.
    virtual void resolveLater(const Json& value, std::function<void(GameObject*)> bind) = 0;
    // Runs after the objects are in the world, when weak handles can be made. Must not fail.
    virtual void onActivate(std::function<void()> fixup) = 0;
    // Reads a content file into its document, throwing SceneError when it refuses the file.
    using ContentReader = Json (*)(const std::filesystem::path& file);
    // A shared data file under the content folder ("clips/Walk.json"), read once per file being built, by
    // `read` (a format's own loader) or else as plain JSON. Throws LoadError when it is missing or refused.
    virtual const Json& contentFile(const std::string& relativePath, ContentReader read = nullptr);
    // The names of the JSON files in a folder of the content folder ("clips"), for the nearest to a
    // misspelt one.
    virtual std::vector<std::string> contentNames(const std::string& folder);
    // What `decode` makes of a content file, made once per file being built and shared by every field that
    // names it; a LoadError it throws is thrown again, with the same message, at every later use.
    template <class T, class Decode>
    const T& decodedContent(const std::string& relativePath, Decode decode);

private:
    struct Decoded {
        std::shared_ptr<const void> value;
        std::string error;
    };
    std::map<std::pair<std::string, std::type_index>, Decoded> decoded_;
};

template <class T, class Decode>
const T& DecodeContext::decodedContent(const std::string& relativePath, Decode decode) {
    auto [it, first] = decoded_.try_emplace({relativePath, std::type_index(typeid(T))});
    Decoded& decoded = it->second;
    if (first) {
        try {
            decoded.value = std::make_shared<const T>(decode());
        } catch (const LoadError& e) {
            decoded.error = e.what();
        }
    }
    if (!decoded.value) throw LoadError(decoded.error);
    return *static_cast<const T*>(decoded.value.get());
}

// Maps the objects and components of a copied hierarchy to their copies; anything outside maps to itself.
class CloneMap {
public:
    virtual ~CloneMap() = default;
    virtual GameObject* map(GameObject* source) const = 0;
    virtual Component* map(Component* source) const = 0;
};

// What a type's own checks find in one component of a scene file: warnings are shown, errors refuse the
// file. A finding may name the field it is about.
class ValidationReport {
public:
    struct Finding {
        std::string field;
        std::string message;
    };
    void warn(std::string message) { warnings.push_back({{}, std::move(message)}); }
    void refuse(std::string message) { errors.push_back({{}, std::move(message)}); }
    void warn(std::string field, std::string message) {
        warnings.push_back({std::move(field), std::move(message)});
    }
    void refuse(std::string field, std::string message) {
        errors.push_back({std::move(field), std::move(message)});
    }
    std::vector<Finding> warnings;
    std::vector<Finding> errors;
};

class SceneView;

// Whether a scene must set a field: a required one refuses the file when unset (the behaviour cannot run as
// its rule says without it), an expected one warns (the rule skips a step without it).
enum class FieldLevel { Optional, Expected, Required };

class FieldInfo {
public:
    std::string name;
    // Asked when shown, not at registration: a component type named by a field may register after it.
    std::function<std::string()> typeName;
    FieldLevel level = FieldLevel::Optional;
    std::optional<double> min;
    std::optional<double> max;
    std::function<Json(const Component&)> get;
    std::function<void(const FieldInfo&, Component&, const Json&, DecodeContext&)> set;
    std::function<void(const Component&, Component&, const CloneMap&)> copy;
};

class MethodInfo {
public:
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Value&)> call;
};

// A shared flag or counter of a behaviour class (a static field), read by probes as "Type::name".
class SharedInfo {
public:
    std::string name;
    std::function<std::string()> typeName;
    std::function<Json()> get;
};

class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create; // empty for abstract types
    std::function<bool(const Component&)> isInstance;
    // False when the type keeps the component's empty Update (LateUpdate): the frame pass skips it.
    bool runsUpdate = true;
    bool runsLateUpdate = true;
    std::vector<std::unique_ptr<FieldInfo>> fields;
    std::vector<MethodInfo> methods;
    std::vector<SharedInfo> shared;
    // The tags this type's rule looks for on other objects ("Enemy"): a scene's tag one letter off is
    // warned of.
    std::vector<std::string> tags;
    std::optional<std::type_index> base; // looked up when asked, so registration order does not matter
    // Checks across fields, run on each component of a scene file once it is built (references not yet
    // bound).
    std::function<void(const Component&, ValidationReport&)> check;
    // Checks across objects, run on each component once every reference of the file is bound.
    std::function<void(const Component&, const SceneView&, ValidationReport&)> checkScene;

    // These search the base types too.
    const FieldInfo* field(std::string_view fieldName) const;
    const MethodInfo* method(std::string_view methodName) const;
    const SharedInfo* sharedValue(std::string_view sharedName) const;
    void forEachField(const std::function<void(const FieldInfo&)>& visit) const;
    void forEachMethod(const std::function<void(const MethodInfo&)>& visit) const;
    const TypeInfo* baseType() const;
    std::vector<std::string> fieldNames() const;
    std::vector<std::string> methodNames() const;
};

// Every component type known by name; each type adds itself from its own source file.
class TypeRegistry {
public:
    static TypeRegistry& instance();
    TypeInfo& add(std::string name, std::type_index type);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    // By name, in alphabetical order.
    std::vector<const TypeInfo*> all() const;
    std::vector<std::string> names() const;
    // Every tag a registered type looks for, with "Untagged" and the defaults of fields that name a tag.
    std::vector<std::string> tagsLookedFor() const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    // Every component of every loaded object asks for its type and its base types' by these.
    std::unordered_map<std::string_view, const TypeInfo*> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

// How one field type reads from scene data, writes to a probe and copies. Specialise for new field types.
template <class T, class Enable = void>
struct FieldCodec;

template <class T>
class Describe;

class FieldOptions {
public:
    explicit FieldOptions(FieldInfo& field) : field_(field) {}
    FieldOptions& atLeast(double v) {
        field_.min = v;
        return *this;
    }
    FieldOptions& atMost(double v) {
        field_.max = v;
        return *this;
    }
    FieldOptions& range(double lo, double hi) { return atLeast(lo).atMost(hi); }
    FieldOptions& required() {
        field_.level = FieldLevel::Required;
        return *this;
    }
    FieldOptions& expected() {
        field_.level = FieldLevel::Expected;
        return *this;
    }

private:
    FieldInfo& field_;
};

void checkRange(const FieldInfo& field, const Json& value);

// For a misspelt name: " (did you mean `BarUpdate`?)" with the nearest known name, or "" when none is near
// or the name is longer than any name is searched for.
inline constexpr size_t kLongestSearchedName = 200;
std::string didYouMean(std::string_view wanted, const std::vector<std::string>& known);
// Edits (insert, delete, change, ignoring case) that turn one name into the other.
size_t editDistance(std::string_view a, std::string_view b);

namespace detail {
template <class A>
struct ArgOf;
template <>
struct ArgOf<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static bool from(const Value& v) { return asBool(v); }
};
template <>
struct ArgOf<int> {
    static constexpr ArgKind kind = ArgKind::Int;
    static int from(const Value& v) { return asInt(v); }
};
template <>
struct ArgOf<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static float from(const Value& v) { return asFloat(v); }
};
template <>
struct ArgOf<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
    static std::string from(const Value& v) { return asString(v); }
};
template <>
struct ArgOf<ObjectRef> {
    static constexpr ArgKind kind = ArgKind::Object;
    static ObjectRef from(const Value& v) { return asObject(v); }
};
template <class A>
using ArgBase = std::remove_cvref_t<A>;
} // namespace detail

template <class T>
class Describe {
public:
    explicit Describe(TypeInfo& info) : info_(info) {}

    template <class F>
    FieldOptions field(std::string name, F T::*member) {
        auto info = std::make_unique<FieldInfo>();
        info->name = std::move(name);
        info->typeName = &FieldCodec<F>::typeName;
        info->get = [member](const Component& c) {
            return FieldCodec<F>::encode(static_cast<const T&>(c).*member);
        };
        info->set = [member](const FieldInfo& self, Component& c, const Json& value, DecodeContext& ctx) {
            checkRange(self, value);
            FieldCodec<F>::decode(value, static_cast<T&>(c).*member, ctx);
        };
        info->copy = [member](const Component& from, Component& to, const CloneMap& map) {
            FieldCodec<F>::copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, map);
        };
        info_.fields.push_back(std::move(info));
        return FieldOptions(*info_.fields.back());
    }

    // A static flag or counter the game's rules name, readable by probes.
    template <class F>
    void shared(std::string name, F* value) {
        info_.shared.push_back(
            {std::move(name), &FieldCodec<F>::typeName, [value] { return FieldCodec<F>::encode(*value); }});
    }

    template <class R>
    void method(std::string name, R (T::*fn)()) {
        info_.methods.push_back({std::move(name), ArgKind::None,
                                 [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); }});
    }
    template <class R, class A>
    void method(std::string name, R (T::*fn)(A)) {
        using Arg = detail::ArgOf<detail::ArgBase<A>>;
        info_.methods.push_back({std::move(name), Arg::kind, [fn](Component& c, const Value& v) {
                                     (static_cast<T&>(c).*fn)(Arg::from(v));
                                 }});
    }

    void check(void (*fn)(const T&, ValidationReport&)) {
        info_.check = [fn](const Component& c, ValidationReport& report) {
            fn(static_cast<const T&>(c), report);
        };
    }

    void checkScene(void (*fn)(const T&, const SceneView&, ValidationReport&)) {
        info_.checkScene = [fn](const Component& c, const SceneView& scene, ValidationReport& report) {
            fn(static_cast<const T&>(c), scene, report);
        };
    }

    // A tag the type's rule looks for on other objects.
    void looksForTag(std::string tag) { info_.tags.push_back(std::move(tag)); }

    // Takes over the fields and methods a registered base class describes.
    template <class Base>
    void inherits() {
        static_assert(std::is_base_of_v<Base, T>);
        info_.base = std::type_index(typeid(Base));
    }

private:
    TypeInfo& info_;
};

template <class T>
bool registerType(std::string name) {
    TypeInfo& info = TypeRegistry::instance().add(std::move(name), typeid(T));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    // The member is named on the nearest class that declares it; an inaccessible one counts as declared.
    if constexpr (requires { &T::Update; })
        info.runsUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    if constexpr (requires { &T::LateUpdate; })
        info.runsLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    if constexpr (requires(Describe<T> & d) { T::describe(d); }) {
        Describe<T> d(info);
        T::describe(d);
    }
    return true;
}

// One line beside each component class, in its source file.
#define STEPPE_COMPONENT(Type)                                                                               \
    namespace {                                                                                              \
    [[maybe_unused]] const bool registered_##Type = ::steppe::registerType<Type>(#Type);                     \
    }

} // namespace steppe

#include "platform/engine/FieldCodecs.h"
