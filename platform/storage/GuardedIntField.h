#pragma once

#include "platform/engine/Reflection.h"
#include "platform/storage/GuardedInt.h"

namespace steppe {

// Guarded integers read from scene data and show in probes as plain numbers.
template <>
struct FieldCodec<GuardedInt> {
    static std::string typeName() { return "int"; }
    static Json encode(const GuardedInt& v) { return static_cast<int>(v); }
    static void decode(const Json& j, GuardedInt& out, DecodeContext& ctx) {
        int v = 0;
        FieldCodec<int>::decode(j, v, ctx);
        out = v;
    }
    static void copy(const GuardedInt& from, GuardedInt& to, const CloneMap&) { to = static_cast<int>(from); }
};

} // namespace steppe
