/*
 * Gives each field type one codec with the same four operations: a name for messages, writing to
 * JSON, reading from JSON and copying into a clone. Plain values are read at once and copied by
 * assignment. References to objects and components are read through callbacks that keep the
 * address of the field, so a field must not move between decoding and activation. Lists apply the
 * codec of their element type and so inherit whichever behaviour it has.
 */
#pragma once

// Included by Reflection.h: the field types every component can use.

#include "platform/engine/Math.h"

#include <type_traits>

namespace steppe {

std::string jsonTypeName(const Json& value);

namespace detail {
// Does not return, so a decoder can read the value right after its check without an else branch.
[[noreturn]] void wrongType(const Json& value, std::string_view expected);
} // namespace detail

// Base for types that hold no reference to an object: the clone map is ignored. A type with a
// reference inside would keep pointing at the original's objects if it used this.
template <class T>
struct PlainCopy {
    static void copy(const T& from, T& to, const CloneMap&) { to = from; }
};

template <>
struct FieldCodec<bool> : PlainCopy<bool> {
    static std::string typeName() { return "bool"; }
    static Json encode(bool v) { return v; }
    static void decode(const Json& j, bool& out, DecodeContext&) {
        // Tested before `get`, which would otherwise throw the library's own exception, and the
        // list codec's handler for `LoadError` would not add the item number to that. The numbers
        // 0 and 1 are not accepted as bools.
        if (!j.is_boolean()) detail::wrongType(j, "a bool");
        out = j.get<bool>();
    }
};

template <>
struct FieldCodec<int> : PlainCopy<int> {
    static std::string typeName() { return "int"; }
    static Json encode(int v) { return v; }
    static void decode(const Json& j, int& out, DecodeContext&);
};

// One codec for the floating-point types, all named "float" in messages. Whole numbers are
// accepted too: 3 reads as 3.0.
template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> : PlainCopy<F> {
    static std::string typeName() { return "float"; }
    static Json encode(F v) { return v; }
    static void decode(const Json& j, F& out, DecodeContext&) {
        if (!j.is_number()) detail::wrongType(j, "a number");
        out = j.get<F>();
    }
};

template <>
struct FieldCodec<std::string> : PlainCopy<std::string> {
    static std::string typeName() { return "string"; }
    static Json encode(const std::string& v) { return v; }
    static void decode(const Json& j, std::string& out, DecodeContext&) {
        if (!j.is_string()) detail::wrongType(j, "a string");
        out = j.get<std::string>();
    }
};

template <>
struct FieldCodec<Vec3> : PlainCopy<Vec3> {
    static std::string typeName() { return "vector"; }
    static Json encode(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
    static void decode(const Json& j, Vec3& out, DecodeContext&);
};

template <>
struct FieldCodec<Vec2> : PlainCopy<Vec2> {
    static std::string typeName() { return "2D vector"; }
    static Json encode(Vec2 v) { return Json::array({v.x, v.y}); }
    static void decode(const Json& j, Vec2& out, DecodeContext&) {
        // The order matters: the elements may be indexed only once the value is known to be an
        // array of two.
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            detail::wrongType(j, "a vector [x, y]");
        out = {j[0].get<float>(), j[1].get<float>()};
    }
};

// [r, g, b] or [r, g, b, a], each 0 to 1.
template <>
struct FieldCodec<Color> : PlainCopy<Color> {
    static std::string typeName() { return "colour"; }
    static Json encode(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void decode(const Json& j, Color& out, DecodeContext&) {
        // `shaped` also ends the loop, so nothing is indexed in a value of the wrong form and
        // checking stops at the first bad channel. Both bounds are allowed: [1, 0.5, 0] passes and
        // gets alpha 1, while [255, 0, 0] is refused. The range is tested as double, before
        // rounding to float could hide a small excess.
        bool shaped = j.is_array() && (j.size() == 3 || j.size() == 4);
        for (size_t i = 0; shaped && i < j.size(); ++i)
            shaped = j[i].is_number() && j[i].get<double>() >= 0 && j[i].get<double>() <= 1;
        if (!shaped) detail::wrongType(j, "a colour [r, g, b, a] of numbers from 0 to 1");
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
               j.size() == 4 ? j[3].get<float>() : 1.0f};
    }
};

// Rotations read as euler angles in degrees, [x, y, z].
template <>
struct FieldCodec<Quat> : PlainCopy<Quat> {
    static std::string typeName() { return "rotation"; }
    // Many angle triples describe the same rotation, so the angles written may differ from those
    // once read.
    static Json encode(Quat q) { return FieldCodec<Vec3>::encode(q.eulerAngles()); }
    static void decode(const Json& j, Quat& out, DecodeContext& ctx) {
        Vec3 e;
        FieldCodec<Vec3>::decode(j, e, ctx);
        out = Quat::euler(e);
    }
};

// Takes a pointer because an unset reference is passed as nullptr.
Json encodeObjectName(const GameObject* object);

template <>
struct FieldCodec<ObjectRef> {
    static std::string typeName() { return "GameObject"; }
    static Json encode(const ObjectRef& r) { return encodeObjectName(r.get()); }
    static void decode(const Json& j, ObjectRef& out, DecodeContext& ctx) {
        // Two steps: the object is found first, and the field is written only on activation.
        // Without a target the field keeps the value it had.
        ctx.resolveLater(j, [&out, &ctx](GameObject* target) {
            if (target) ctx.onActivate([&out, target] { out = ObjectRef(target); });
        });
    }
    static void copy(const ObjectRef& from, ObjectRef& to, const CloneMap& map) {
        // Passing the target through the map lets a reference inside a copied hierarchy point at
        // the copy instead of the original.
        to = ObjectRef(map.map(from.get()));
    }
};

std::string componentTypeName(std::type_index type);

// A reference to a component names its object; the first component of the field's type on it is taken.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static std::string typeName() { return componentTypeName(typeid(C)); }
    static Json encode(const Ref<C>& r) { return encodeObjectName(r ? &r->gameObject() : nullptr); }
    static void decode(const Json& j, Ref<C>& out, DecodeContext& ctx) {
        ctx.resolveLater(j, [&out, &ctx](GameObject* target) {
            if (!target) return;
            // The match is by dynamic cast, so a component derived from C also fits. A missing one
            // throws here, while references are resolved, and not later during activation.
            C* component = target->getComponent<C>();
            if (!component)
                throw LoadError("object \"" + target->name() + "\" has no " + componentTypeName(typeid(C)));
            ctx.onActivate([&out, component] { out = Ref<C>(component); });
        });
    }
    static void copy(const Ref<C>& from, Ref<C>& to, const CloneMap& map) {
        C* source = from.get();
        // An unset reference stays unset without asking the map. The cast relies on the mapped
        // component having the same type as its source.
        to = Ref<C>(source ? static_cast<C*>(map.map(source)) : nullptr);
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    // Names nest with the type: a list of lists of int reads "list of list of int".
    static std::string typeName() { return "list of " + FieldCodec<E>::typeName(); }
    static Json encode(const std::vector<E>& v) {
        Json out = Json::array();
        for (const E& e : v)
            out.push_back(FieldCodec<E>::encode(e));
        return out;
    }
    static void decode(const Json& j, std::vector<E>& out, DecodeContext& ctx) {
        if (!j.is_array()) detail::wrongType(j, "a list");
        out.clear();
        // All elements are created before the first is decoded, because an element's codec may
        // keep the address of `out[i]`; appending one by one could move earlier elements and leave
        // those addresses dangling. The clear before it makes every element start from its
        // default, not from an old value.
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<E>::decode(j[i], out[i], ctx);
            } catch (const LoadError& e) {
                // Each level adds its own index, so an error in a nested list reads like "item 2:
                // item 0: ...".
                throw LoadError("item " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static void copy(const std::vector<E>& from, std::vector<E>& to, const CloneMap& map) {
        // Copied element by element and not by vector assignment, so that references inside each
        // element go through the map.
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i)
            FieldCodec<E>::copy(from[i], to[i], map);
    }
};

} // namespace steppe
