#pragma once

#include "platform/engine/Reflection.h"

namespace steppe {

// Where a text sits in its rectangle; scenes name it, "MiddleCenter".
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct FieldCodec<TextAlignment> : PlainCopy<TextAlignment> {
    static std::string typeName() { return "text alignment"; }
    static Json encode(TextAlignment alignment);
    static void decode(const Json& j, TextAlignment& out, DecodeContext&);
};

} // namespace steppe
