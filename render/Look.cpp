/*
 * Converts figure kinds to and from their names through one table, and describes Look's four
 * fields to the reflection system under the names its data uses.
 */
#include "render/Look.h"

#include <array>
#include <utility>

namespace steppe {

namespace {
// A new kind needs an entry here, a larger count and a place in the list that decode() reports.
constexpr std::array<std::pair<LookKind, const char*>, 9> kKinds{{{LookKind::Hero, "hero"},
                                                                  {LookKind::Enemy, "enemy"},
                                                                  {LookKind::Ally, "ally"},
                                                                  {LookKind::Wolf, "wolf"},
                                                                  {LookKind::Deer, "deer"},
                                                                  {LookKind::Hostage, "hostage"},
                                                                  {LookKind::Villager, "villager"},
                                                                  {LookKind::Horse, "horse"},
                                                                  {LookKind::Boss, "boss"}}};
} // namespace

Json FieldCodec<LookKind>::encode(LookKind kind) {
    for (auto& [k, name] : kKinds)
        if (k == kind) return name;
    // Reached only by a value without a table entry; villager is also Look's default kind.
    return "villager";
}

void FieldCodec<LookKind>::decode(const Json& j, LookKind& out, DecodeContext&) {
    // A value that is no string ends in the same error as an unknown name, and `out` is assigned
    // only on a match.
    if (j.is_string())
        for (auto& [k, name] : kKinds)
            if (j.get<std::string>() == name) {
                out = k;
                return;
            }
    detail::wrongType(j, "one of hero, enemy, ally, wolf, deer, hostage, villager, horse, boss");
}

void Look::describe(Describe<Look>& d) {
    d.field("kind", &Look::kind);
    d.field("offset", &Look::offset);
    d.field("skin", &Look::skin);
    d.field("clip", &Look::clip);
}

STEPPE_COMPONENT(Look)

} // namespace steppe
