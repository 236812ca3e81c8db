/*
 * Ties each radar kind to its scene name and marker colour through one table, kKinds. Encoding,
 * decoding and RadarTarget::color all read it, so a new kind needs a row here.
 */
#include "hud/RadarTarget.h"

#include <array>
#include <string_view>

namespace steppe {

namespace {

struct KindRow {
    RadarKind kind;
    std::string_view name;
    Color color;
};

constexpr std::array<KindRow, 5> kKinds{{
    {RadarKind::Enemy, "enemy", {1, 0, 0, 1}},
    {RadarKind::Ally, "ally", {0, 0, 1, 1}},
    {RadarKind::Hostage, "hostage", {0, 1, 0, 1}},
    {RadarKind::Story, "story", {1, 1, 1, 1}},
    {RadarKind::Exit, "exit", {1, 1, 0, 1}},
}};

const KindRow& row(RadarKind kind) {
    for (const KindRow& r : kKinds)
        if (r.kind == kind) return r;
    // A kind without a row is treated as the first one, so the enemy row has to stay first.
    return kKinds[0];
}

} // namespace

Json FieldCodec<RadarKind>::encode(RadarKind kind) {
    return std::string(row(kind).name);
}

// Names have to match exactly, including case. Non-strings and unknown names both end in the
// error, leaving out untouched.
void FieldCodec<RadarKind>::decode(const Json& j, RadarKind& out, DecodeContext&) {
    if (j.is_string())
        for (const KindRow& r : kKinds)
            if (j.get<std::string>() == r.name) {
                out = r.kind;
                return;
            }
    throw LoadError("a radar kind is enemy, ally, hostage, story or exit, got " + j.dump());
}

Color RadarTarget::color() const {
    return row(kind).color;
}

void RadarTarget::describe(Describe<RadarTarget>& d) {
    d.field("kind", &RadarTarget::kind);
}

STEPPE_COMPONENT(RadarTarget)

} // namespace steppe
