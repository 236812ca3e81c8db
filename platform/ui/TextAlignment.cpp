/*
 * Converts a text alignment to and from the name that stands for it in scene data.
 */
#include "platform/ui/TextAlignment.h"

#include <array>
#include <string_view>

namespace steppe {

namespace {
// Indexed by the enum's value in both directions, so the order must match the enumerators:
// MiddleCenter is 4 in each.
constexpr std::array<std::string_view, 9> kNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                    "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                    "LowerLeft",  "LowerCenter",  "LowerRight"};
} // namespace

Json FieldCodec<TextAlignment>::encode(TextAlignment alignment) {
    return std::string(kNames[static_cast<size_t>(alignment)]);
}

void FieldCodec<TextAlignment>::decode(const Json& j, TextAlignment& out, DecodeContext&) {
    if (j.is_string())
        for (size_t i = 0; i < kNames.size(); ++i)
            if (j.get<std::string>() == kNames[i]) {
                out = static_cast<TextAlignment>(i);
                return;
            }
    // Reached for a non-string and for a string that matches no name exactly, case included.
    detail::wrongType(j, "an alignment such as \"MiddleCenter\"");
}

} // namespace steppe
