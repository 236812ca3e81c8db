/*
 * Keeps the table of component types and answers questions about them: lookup by name or C++ type,
 * searches through base types, near matches for misspelt names, and the checks and decoding of
 * scene values. Types enter through TypeRegistry::add and are filled in by registerType
 * afterwards; base types are resolved at each lookup, so a walk up the chain is complete only once
 * registration has finished. Bad scene data throws LoadError, while registering a type twice
 * throws std::logic_error.
 */
#include "platform/engine/Reflection.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <sstream>

namespace steppe {

TypeRegistry& TypeRegistry::instance() {
    // Built on the first call, so the static initialisers that register types find it ready
    // whichever source file runs first.
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::add(std::string name, std::type_index type) {
    // Tested before anything is stored, so a refused type leaves all three containers as they
    // were.
    if (find(name) || find(type)) throw std::logic_error("component type registered twice: " + name);
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = type;
    // Keyed by the name the entry holds, which lives as long as the registry.
    byName_.emplace(info->name, info.get());
    byType_.emplace(type, info.get());
    types_.push_back(std::move(info));
    // The entry lives on the heap, so the reference registerType goes on filling stays valid when
    // types_ grows.
    return *types_.back();
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> sorted;
    for (auto& t : types_)
        sorted.push_back(t.get());
    // Registration follows the order of static initialisers across source files, which the
    // language leaves open; sorting gives a listing that does not depend on it.
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return sorted;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> found;
    for (const TypeInfo* t : all())
        found.push_back(t->name);
    return found;
}

std::vector<std::string> TypeInfo::fieldNames() const {
    std::vector<std::string> found;
    forEachField([&](const FieldInfo& f) { found.push_back(f.name); });
    return found;
}

std::vector<std::string> TypeInfo::methodNames() const {
    std::vector<std::string> found;
    forEachMethod([&](const MethodInfo& m) { found.push_back(m.name); });
    return found;
}

void TypeInfo::forEachMethod(const std::function<void(const MethodInfo&)>& visit) const {
    // Base methods come first, the reverse of the search in method(), and a name declared in both
    // types is visited twice.
    if (const TypeInfo* b = baseType()) b->forEachMethod(visit);
    for (auto& m : methods)
        visit(m);
}

// Keeps one row of the edit table: after round i, row[j] is the cost of turning the first i bytes
// of `a` into the first j of `b`. `diagonal` saves the previous round's row[j - 1] before it is
// overwritten. "Figher" to "Fighter" costs 1, the inserted t.
size_t editDistance(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            size_t change = diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, change});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::vector<std::string> TypeRegistry::tagsLookedFor() const {
    std::set<std::string> found = {"Untagged"};
    for (auto& type : types_) {
        found.insert(type->tags.begin(), type->tags.end());
        // A field such as `waterTag` names the tag it looks for by default.
        std::unique_ptr<Component> fresh;
        for (auto& field : type->fields) {
            if (!field->name.ends_with("Tag")) continue;
            // Defaults can only be read from a live component, so one is built at the first field
            // ending in "Tag" and reused for the type's others; an abstract type has no `create`
            // and its fields are passed over.
            if (!fresh && type->create) fresh = type->create();
            if (!fresh) break;
            Json value = field->get(*fresh);
            if (value.is_string() && !value.get<std::string>().empty())
                found.insert(value.get<std::string>());
        }
    }
    return {found.begin(), found.end()};
}

std::string didYouMean(std::string_view wanted, const std::vector<std::string>& known) {
    // No name of ours is this long; comparing a huge one with every known name would take minutes.
    if (wanted.size() > kLongestSearchedName) return {};
    // A third of the name may be wrong, at least two letters: "Figher" for "Fighter", not "Arrow" for "Boss".
    size_t allowed = std::max<size_t>(2, wanted.size() / 3);
    const std::string* best = nullptr;
    // Starts one past the allowance, so the strict comparison below accepts up to `allowed` edits
    // and the first of equally near names wins. Six letters allow 2 edits, nine allow 3.
    size_t bestDistance = allowed + 1;
    for (const std::string& name : known) {
        size_t d = editDistance(wanted, name);
        if (d < bestDistance) {
            best = &name;
            bestDistance = d;
        }
    }
    return best ? " (did you mean `" + *best + "`?)" : std::string();
}

const TypeInfo* TypeInfo::baseType() const {
    // An unregistered base gives null just as no base does, so walks up the chain end there
    // without an error.
    return base ? TypeRegistry::instance().find(*base) : nullptr;
}

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    // Starts at the type itself, so a field declared again in a derived type hides the base's.
    for (const TypeInfo* t = this; t; t = t->baseType())
        for (auto& f : t->fields)
            if (f->name == fieldName) return f.get();
    return nullptr;
}

const SharedInfo* TypeInfo::sharedValue(std::string_view sharedName) const {
    for (const TypeInfo* t = this; t; t = t->baseType())
        for (auto& v : t->shared)
            if (v.name == sharedName) return &v;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view methodName) const {
    for (const TypeInfo* t = this; t; t = t->baseType())
        for (auto& m : t->methods)
            if (m.name == methodName) return &m;
    return nullptr;
}

void TypeInfo::forEachField(const std::function<void(const FieldInfo&)>& visit) const {
    if (const TypeInfo* b = baseType()) b->forEachField(visit);
    for (auto& f : fields)
        visit(*f);
}

const TypeInfo& Component::typeInfo() const {
    if (!type_) {
        // typeid sees the object's dynamic type, so a call through a Component reference finds the
        // derived entry; it is then kept in type_ to spare later lookups.
        type_ = TypeRegistry::instance().find(typeid(*this));
        if (!type_)
            throw std::logic_error(std::string("component type not registered: ") + typeid(*this).name());
    }
    return *type_;
}

std::string jsonTypeName(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a number";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::object:
        return "an object";
    default:
        return "a value";
    }
}

namespace detail {
void wrongType(const Json& value, std::string_view expected) {
    std::ostringstream message;
    message << "expected " << expected << ", got " << jsonTypeName(value);
    // Only single values are quoted, as in "expected an integer, got a number 3.5"; a list or
    // object could be long, and null is already named.
    if (value.is_primitive() && !value.is_null()) message << " " << value.dump();
    throw LoadError(message.str());
}
} // namespace detail

std::vector<std::string> DecodeContext::contentNames(const std::string&) {
    return {};
}

// A context that does not override this refuses every content file, with a LoadError like other
// bad data.
const Json& DecodeContext::contentFile(const std::string& relativePath, ContentReader) {
    throw LoadError("\"" + relativePath + "\" cannot be read here");
}

void checkRange(const FieldInfo& field, const Json& value) {
    // Other kinds pass, leaving the complaint to the field's decoder. Describe::field calls this
    // before decoding, so a number out of range never reaches the component. Both limits are
    // themselves allowed.
    if (!value.is_number()) return;
    double v = value.get<double>();
    // Whole numbers as they are written, so the limits of an int read exactly.
    auto format = [](double d) {
        // Below 1e15 the cast to long long is exact; a stream's default six digits would show
        // 2147483647 as 2.14748e+09.
        if (std::floor(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
        std::ostringstream s;
        s << d;
        return s.str();
    };
    if (field.min && v < *field.min)
        throw LoadError("value " + format(v) + " is below the least allowed " + format(*field.min));
    if (field.max && v > *field.max)
        throw LoadError("value " + format(v) + " is above the most allowed " + format(*field.max));
}

void FieldCodec<int>::decode(const Json& j, int& out, DecodeContext&) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        auto v = j.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX)
            throw LoadError("integer " + j.dump() + " does not fit in an int");
        out = static_cast<int>(v);
        return;
    }
    // 3.0 is an int; 3.5 is not.
    if (j.is_number_float()) {
        double d = j.get<double>();
        // The size is tested before the cast, because converting a double beyond int's range is
        // undefined.
        if (std::floor(d) == d && std::fabs(d) < 2147483647.0) {
            out = static_cast<int>(d);
            return;
        }
    }
    detail::wrongType(j, "an integer");
}

void FieldCodec<Vec3>::decode(const Json& j, Vec3& out, DecodeContext&) {
    // The size test comes before the indexing, so j[0] to j[2] are read only from a list of three.
    // wrongType always throws, so `out` keeps its old value on bad input.
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        detail::wrongType(j, "a vector [x, y, z]");
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

Json encodeObjectName(const GameObject* object) {
    return object ? Json(object->name()) : Json(nullptr);
}

std::string componentTypeName(std::type_index type) {
    const TypeInfo* info = TypeRegistry::instance().find(type);
    // An unregistered type falls back to the compiler's own name for it, whose form varies between
    // compilers.
    return info ? info->name : std::string(type.name());
}

} // namespace steppe
