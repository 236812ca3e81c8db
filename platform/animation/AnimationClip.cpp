/*
 * Turns scene JSON into AnimationClip values and samples their keys at a given time. A string
 * leads to the shared clip file of that name and an object is read in place; both end in
 * decodeClipObject, which reads tracks through decodeTrack and keys through decodeKeys. Several of
 * these levels catch a LoadError and throw it again with their own place in front, so the message
 * leads down to the faulty key. Sampling relies on the order of key times that decoding enforces.
 */
#include "platform/animation/AnimationClip.h"

#include "platform/engine/SceneBuilder.h"

#include <algorithm>
#include <set>

namespace steppe {

namespace {
const std::set<std::string> kClipKeys = {"name", "length", "wrapMode", "tracks"};
const std::set<std::string> kTrackKeys = {"path", "position", "rotation"};
const std::set<std::string> kKeyKeys = {"time", "value"};

void refuseUnknownKeys(const Json& j, const std::set<std::string>& known) {
    for (auto& [key, value] : j.items())
        if (!known.count(key)) throw LoadError("unknown key \"" + key + "\"");
}

WrapMode decodeWrapMode(const Json& j) {
    if (j == "Once") return WrapMode::Once;
    if (j == "Loop") return WrapMode::Loop;
    if (j == "ClampForever") return WrapMode::ClampForever;
    throw LoadError("wrapMode must be \"Once\", \"Loop\" or \"ClampForever\", got " + j.dump());
}

// Reads the keys of one track channel; `convert` turns the decoded vector into the value the key
// type stores. An empty list is refused, so a channel that is present has at least one key.
template <class Key, class Convert>
std::vector<Key> decodeKeys(const Json& list, const char* what, DecodeContext& ctx, Convert convert) {
    if (!list.is_array() || list.empty()) throw LoadError(std::string(what) + " must be a list of keys");
    std::vector<Key> keys;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& k = list[i];
        try {
            if (!k.is_object()) throw LoadError("a key must be {\"time\": t, \"value\": [x, y, z]}");
            refuseUnknownKeys(k, kKeyKeys);
            if (!k.contains("time") || !k["time"].is_number()) throw LoadError("\"time\" must be a number");
            if (!k.contains("value")) throw LoadError("\"value\" is missing");
            double time = k["time"].get<double>();
            if (time < 0) throw LoadError("time " + k["time"].dump() + " is below 0");
            // Equal times are refused along with falling ones, because sample divides by the gap
            // between two neighbouring keys. After a key at 0.4, another at 0.4 fails and one at
            // 0.5 passes.
            if (!keys.empty() && time <= keys.back().time)
                throw LoadError("time " + k["time"].dump() + " is not after the key before it");
            Vec3 v;
            FieldCodec<Vec3>::decode(k["value"], v, ctx);
            keys.push_back({time, convert(v)});
        } catch (const LoadError& e) {
            // With the prefixes added further up, a message reads: clip "Swing": track 0: position
            // key 1: time -1 is below 0.
            throw LoadError(std::string(what) + " key " + std::to_string(i) + ": " + e.what());
        }
    }
    return keys;
}

ClipTrack decodeTrack(const Json& j, DecodeContext& ctx) {
    if (!j.is_object()) throw LoadError("a track must be an object with \"path\" and keys");
    refuseUnknownKeys(j, kTrackKeys);
    ClipTrack track;
    if (j.contains("path")) {
        if (!j["path"].is_string()) throw LoadError("\"path\" must be a string of child names");
        track.path = j["path"].get<std::string>();
    }
    if (!j.contains("position") && !j.contains("rotation"))
        throw LoadError("a track needs \"position\" or \"rotation\" keys");
    if (j.contains("position"))
        track.position = decodeKeys<PositionKey>(j["position"], "position", ctx, [](Vec3 v) { return v; });
    // Euler degrees become quaternions once, at load, so that sample can slerp between the stored
    // values.
    if (j.contains("rotation"))
        track.rotation =
            decodeKeys<RotationKey>(j["rotation"], "rotation", ctx, [](Vec3 v) { return Quat::euler(v); });
    return track;
}

// The back of each list is its latest key, since decodeKeys lets times only rise. A channel
// without keys adds nothing.
double lastKeyTime(const ClipTrack& track) {
    double last = 0;
    if (!track.position.empty()) last = std::max(last, track.position.back().time);
    if (!track.rotation.empty()) last = std::max(last, track.rotation.back().time);
    return last;
}

// The caller may set out.name beforehand, as the shared file path does; an inline object arrives
// without one and must bring its own. Tracks are appended to `out`, so it must come in with none.
void decodeClipObject(const Json& j, AnimationClip& out, DecodeContext& ctx) {
    if (!j.is_object()) throw LoadError("a clip must be a clip name or an object, got " + jsonTypeName(j));
    refuseUnknownKeys(j, kClipKeys);
    if (j.contains("name")) {
        if (!j["name"].is_string() || j["name"].get<std::string>().empty())
            throw LoadError("\"name\" must be a string that is not empty");
        out.name = j["name"].get<std::string>();
    }
    if (out.name.empty()) throw LoadError("a clip needs a \"name\"");
    // The name is settled before this block so that every error inside it can say which clip it
    // belongs to.
    try {
        if (j.contains("wrapMode")) out.wrapMode = decodeWrapMode(j["wrapMode"]);
        if (j.contains("tracks")) {
            const Json& list = j["tracks"];
            if (!list.is_array()) throw LoadError("\"tracks\" must be a list");
            std::set<std::string> paths;
            for (size_t i = 0; i < list.size(); ++i) {
                try {
                    ClipTrack track = decodeTrack(list[i], ctx);
                    // A track without "path" counts as "", so two such tracks collide here too.
                    if (!paths.insert(track.path).second)
                        throw LoadError("path \"" + track.path + "\" has another track before");
                    out.tracks.push_back(std::move(track));
                } catch (const LoadError& e) {
                    throw LoadError("track " + std::to_string(i) + ": " + e.what());
                }
            }
        }
        // Needed in both branches below. With tracks ending at 0.4 and 0.6 it is 0.6: a missing
        // "length" becomes 0.6, while a stated 0.5 is refused. A clip without tracks or length
        // gets length 0.
        double last = 0;
        for (const ClipTrack& t : out.tracks)
            last = std::max(last, lastKeyTime(t));
        if (j.contains("length")) {
            if (!j["length"].is_number()) throw LoadError("\"length\" must be a number");
            out.length = j["length"].get<double>();
            if (out.length < 0) throw LoadError("length " + j["length"].dump() + " is below 0");
            if (last > out.length)
                throw LoadError("a key at " + Json(last).dump() + " lies past the length " +
                                j["length"].dump());
        } else {
            out.length = last;
        }
    } catch (const LoadError& e) {
        throw LoadError("clip \"" + out.name + "\": " + e.what());
    }
}

// Index of the first key strictly later than `time`: 0 before the first key, keys.size() at or
// after the last. On a key's exact time it gives the following key, so the segment begins at the
// key that was hit.
template <class Key>
size_t segmentAfter(const std::vector<Key>& keys, double time) {
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](double t, const Key& k) { return t < k.time; });
    return static_cast<size_t>(it - keys.begin());
}
} // namespace

const char* wrapModeName(WrapMode mode) {
    switch (mode) {
    case WrapMode::Once:
        return "Once";
    case WrapMode::Loop:
        return "Loop";
    case WrapMode::ClampForever:
        return "ClampForever";
    }
    // Reached only by a value outside the enum; leaving out a default case lets the compiler warn
    // when a new mode is not handled above.
    return "Once";
}

// With keys at 0 and 0.4, time 0.1 gives next = 1 and a blend factor of 0.1 / 0.4 = 0.25. The two
// early returns hold the end values and keep next - 1 and next within the list. No keys gives a
// default Vec3.
Vec3 AnimationClip::sample(const std::vector<PositionKey>& keys, double time) {
    if (keys.empty()) return {};
    size_t next = segmentAfter(keys, time);
    if (next == 0) return keys.front().value;
    if (next == keys.size()) return keys.back().value;
    const PositionKey& a = keys[next - 1];
    const PositionKey& b = keys[next];
    return lerp(a.value, b.value, static_cast<float>((time - a.time) / (b.time - a.time)));
}

// Picks the segment as the position overload does, but blends along the arc between the two
// rotations.
Quat AnimationClip::sample(const std::vector<RotationKey>& keys, double time) {
    if (keys.empty()) return {};
    size_t next = segmentAfter(keys, time);
    if (next == 0) return keys.front().value;
    if (next == keys.size()) return keys.back().value;
    const RotationKey& a = keys[next - 1];
    const RotationKey& b = keys[next];
    return Quat::slerp(a.value, b.value, static_cast<float>((time - a.time) / (b.time - a.time)));
}

void FieldCodec<AnimationClip>::decode(const Json& j, AnimationClip& out, DecodeContext& ctx) {
    // Cleared first, so null leaves an empty clip and nothing of an earlier value mixes with the
    // new one.
    out = AnimationClip{};
    if (j.is_null()) return;
    if (!j.is_string()) {
        decodeClipObject(j, out, ctx);
        return;
    }
    std::string name = j.get<std::string>();
    // The name becomes part of a content path below, so it is checked before that path is built.
    if (!SceneBuilder::validTemplatePath(name))
        throw LoadError("clip name \"" + name + "\" is not allowed (letters, digits, '_', '-' and '/')");
    const std::string path = "clips/" + name + ".json";
    // The folder is listed only for a name it lacks, to point at the nearest.
    const Json& file = [&]() -> const Json& {
        try {
            return ctx.contentFile(path);
        } catch (const LoadError&) {
            // Listing the names serves two ends: suggesting a near match, and telling a name that
            // has no file from a file that exists but was refused. The latter is rethrown
            // unchanged.
            const std::vector<std::string> known = ctx.contentNames("clips");
            std::string nearest = didYouMean(name, known);
            // A file that is there but refused says why itself.
            if (nearest.empty() || std::find(known.begin(), known.end(), name) != known.end()) throw;
            throw LoadError("no clip file \"" + path + "\"" + nearest);
        }
    }();
    // The file may leave its name out, but a differing one is an error. Content that is not an
    // object passes here and is left for decodeClipObject to refuse.
    if (file.is_object() && file.contains("name") && file["name"] != name)
        throw LoadError("clip file \"" + name + "\" names itself " + file["name"].dump());
    // Every character of a level names the same few clip files.
    out = ctx.decodedContent<AnimationClip>(path, [&] {
        AnimationClip clip;
        // Set before decoding, so a file without "name" meets the rule that a clip needs one.
        clip.name = name;
        decodeClipObject(file, clip, ctx);
        return clip;
    });
}

Json FieldCodec<std::vector<AnimationClip>>::encode(const std::vector<AnimationClip>& clips) {
    Json out = Json::array();
    for (const AnimationClip& c : clips)
        out.push_back(FieldCodec<AnimationClip>::encode(c));
    return out;
}

void FieldCodec<std::vector<AnimationClip>>::decode(const Json& j, std::vector<AnimationClip>& out,
                                                    DecodeContext& ctx) {
    if (!j.is_array()) detail::wrongType(j, "a list of clips");
    out.clear();
    std::set<std::string> names;
    for (size_t i = 0; i < j.size(); ++i) {
        AnimationClip clip;
        try {
            FieldCodec<AnimationClip>::decode(j[i], clip, ctx);
            // Null decodes to an empty clip without an error, so it has to be caught here.
            if (clip.empty()) throw LoadError("a clip list holds no null");
            // Names are compared after decoding, so an inline clip also clashes with a shared one
            // of the same name.
            if (!names.insert(clip.name).second)
                throw LoadError("clip \"" + clip.name + "\" is listed twice");
        } catch (const LoadError& e) {
            throw LoadError("item " + std::to_string(i) + ": " + e.what());
        }
        out.push_back(std::move(clip));
    }
}

} // namespace steppe
