/*
 * Loads the figures once, at construction, and afterwards only looks them up. Each kind's look
 * file names a figure file, and build() joins the two: the figure file gives parts, limbs and
 * clips, the look gives colours and what is held. A skin is a further build of the same figure
 * with its colours laid over the look's. One file cache serves the whole load, so a figure file
 * shared by several kinds is parsed once.
 */
#include "render/FigureBook.h"

#include "platform/engine/JsonFile.h"
#include "platform/engine/Reflection.h"

#include <algorithm>
#include <utility>

namespace steppe {

namespace {

// Reads the clips a look names from content/clips/, as scene files read them.
class ClipFiles final : public DecodeContext {
public:
    explicit ClipFiles(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}
    void resolveLater(const Json&, std::function<void(GameObject*)>) override {
        throw LoadError("a look names clips only");
    }
    void onActivate(std::function<void()>) override {}
    const Json& contentFile(const std::string& relativePath, ContentReader read = nullptr) override {
        auto it = files_.find(relativePath);
        if (it == files_.end()) {
            std::filesystem::path path = contentDir_ / relativePath;
            if (!std::filesystem::exists(path)) throw LoadError("no file " + path.string());
            it = files_.emplace(relativePath, read ? read(path) : JsonFile::read(path)).first;
        }
        return it->second;
    }

private:
    std::filesystem::path contentDir_;
    // A map keeps its entries in place as others are added: the constructor holds a reference to a
    // figure file in here while build() may load clips beside it.
    std::map<std::string, Json> files_;
};

// Returns a reference into `j`, so `j` must outlive its use. The empty array also serves callers
// that expect an object: items() runs over nothing and contains() is false.
const Json& listOf(const Json& j, const char* key) {
    static const Json none = Json::array();
    return j.contains(key) ? j[key] : none;
}

template <class T>
T value(const Json& j, const char* key, T fallback, DecodeContext& ctx) {
    if (!j.contains(key)) return fallback;
    T out = fallback;
    FieldCodec<T>::decode(j[key], out, ctx);
    return out;
}

// A string names a slot, and a slot may name another: with hat = "coat" and coat = [1, 0, 0],
// "hat" gives coat's value. The chain has to end in a colour value.
Color colour(const Json& j, const Json& slots, ClipFiles& ctx) {
    if (j.is_string()) {
        std::string slot = j.get<std::string>();
        if (!slots.contains(slot)) throw LoadError("no colour \"" + slot + "\"");
        return colour(slots[slot], slots, ctx);
    }
    Color c;
    FieldCodec<Color>::decode(j, c, ctx);
    return c;
}

AnimationClip clip(const Json& j, const char* key, ClipFiles& ctx) {
    AnimationClip out;
    if (j.contains(key)) FieldCodec<AnimationClip>::decode(j[key], out, ctx);
    return out;
}

// Needs the figure's parts in place already. Lengths come from joints, which are relative to their
// parents, so `lower` should hang straight from `upper`, and `end` from `lower`: a lower joint at
// (0, -0.4, 0) makes the upper bone 0.4 long.
FigureLimb limb(const Json& j, const FigureDefinition& figure) {
    FigureLimb l;
    auto partOf = [&](const char* key) {
        int index = figure.part(j.value(key, ""));
        if (index < 0) throw LoadError(std::string("limb part \"") + j.value(key, "") + "\" is not a part");
        return index;
    };
    l.upper = partOf("upper");
    l.lower = partOf("lower");
    l.end = partOf("end");
    l.upperLength = figure.parts[static_cast<size_t>(l.lower)].joint.magnitude();
    l.lowerLength = figure.parts[static_cast<size_t>(l.end)].joint.magnitude();
    if (j.contains("bend")) {
        Json bend = j["bend"];
        l.bend = {bend[0].get<float>(), bend[1].get<float>(), bend[2].get<float>()};
    }
    return l;
}

FigureDefinition build(const Json& shape, const Json& look, ClipFiles& ctx) {
    FigureDefinition figure;
    const Json& slots = listOf(look, "colors");
    std::vector<std::string> holds;
    for (const Json& h : listOf(look, "holds"))
        holds.push_back(h.get<std::string>());
    for (const Json& p : shape.at("parts")) {
        std::string when = p.value("when", "");
        // A part left out shifts the indices of those after it, so a part index is good for its
        // own figure alone, not for the same kind with other `holds`.
        if (!when.empty() && std::find(holds.begin(), holds.end(), when) == holds.end()) continue;
        FigurePart part;
        part.name = p.at("name").get<std::string>();
        if (p.contains("parent")) {
            // Only parts already added are found, so a parent must come earlier in the file.
            // FigurePose::pose relies on that order to place the parts in one forward pass.
            part.parent = figure.part(p["parent"].get<std::string>());
            if (part.parent < 0) throw LoadError("part \"" + part.name + "\" hangs from an unknown part");
        }
        part.joint = value(p, "joint", Vec3{}, ctx);
        part.shape = value(p, "shape", ShapeKind::Box, ctx);
        part.size = value(p, "size", Vec3::one(), ctx);
        part.centre = value(p, "centre", Vec3{}, ctx);
        part.color = colour(p.value("color", Json::array({0.8, 0.8, 0.8})), slots, ctx);
        figure.parts.push_back(part);
    }
    for (const Json& l : listOf(shape, "legs"))
        figure.legs.push_back(limb(l, figure));
    for (const Json& g : listOf(shape, "grips")) {
        if (figure.part(g.at("arm").value("upper", "")) < 0) continue; // an arm this kind does not have
        FigureGrip grip{limb(g.at("arm"), figure), g.at("object").get<std::string>(),
                        value(g, "point", Vec3{}, ctx), figure.part(g.value("replaces", "")), std::nullopt};
        if (g.contains("along")) grip.along = value(g, "along", Vec3{0, 1, 0}, ctx);
        figure.grips.push_back(grip);
    }
    for (const Json& g : listOf(shape, "gaits")) {
        FigureGait gait;
        gait.clip = clip(g, "clip", ctx);
        gait.speed = g.at("speed").get<float>();
        gait.stride = g.at("stride").get<float>();
        // FigureAnimator divides the ground covered by the stride to move the phase on, so zero
        // must not get in.
        if (gait.stride <= 0) throw LoadError("a gait's stride is more than 0");
        figure.gaits.push_back(gait);
    }
    figure.idle = clip(shape, "idle", ctx);
    figure.flinch = clip(shape, "flinch", ctx);
    figure.fall = clip(shape, "fall", ctx);
    // clip() reads from a key of an object, so the bare action value is wrapped under "c" to go
    // the same way.
    for (auto& [name, action] : listOf(shape, "actions").items())
        figure.actions[name] = {clip(Json{{"c", action}}, "c", ctx)};
    figure.height = shape.value("height", 1.8f);
    figure.fallsWhenDead = shape.value("fallsWhenDead", false);
    return figure;
}

std::string key(LookKind kind, const std::string& skin) {
    return FieldCodec<LookKind>::encode(kind).get<std::string>() + (skin.empty() ? "" : "/" + skin);
}

} // namespace

int FigureDefinition::part(std::string_view name) const {
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].name == name) return static_cast<int>(i);
    return -1;
}

FigureBook::FigureBook(const std::filesystem::path& contentDir) {
    ClipFiles ctx(contentDir);
    for (LookKind kind : {LookKind::Hero, LookKind::Enemy, LookKind::Boss, LookKind::Ally, LookKind::Wolf,
                          LookKind::Deer, LookKind::Hostage, LookKind::Villager, LookKind::Horse}) {
        std::string name = key(kind, {});
        std::filesystem::path file = contentDir / "looks" / (name + ".json");
        // A failure in a figure or clip file is also thrown again under the look file's name.
        try {
            Json look = JsonFile::read(file);
            const Json& shape =
                ctx.contentFile("looks/figures/" + look.at("figure").get<std::string>() + ".json");
            figures_[name] = build(shape, look, ctx);
            for (auto& [skin, own] : listOf(look, "skins").items()) {
                // What the skin does not name stays as the look has it. Slots that point at a
                // changed slot change too: with hat = "coat", a skin that sets coat recolours
                // both.
                Json skinned = look;
                for (auto& [slot, c] : listOf(own, "colors").items())
                    skinned["colors"][slot] = c;
                figures_[key(kind, skin)] = build(shape, skinned, ctx);
            }
        } catch (const std::exception& e) {
            throw LoadError(file.string() + ": " + e.what());
        }
    }
}

// An unknown skin falls back to the plain kind, and a kind that was not loaded to an empty figure,
// so there is a valid reference to return either way.
const FigureDefinition& FigureBook::figure(LookKind kind, const std::string& skin) const {
    if (!skin.empty())
        if (auto it = figures_.find(key(kind, skin)); it != figures_.end()) return it->second;
    static const FigureDefinition none;
    auto it = figures_.find(key(kind, {}));
    return it != figures_.end() ? it->second : none;
}

} // namespace steppe
