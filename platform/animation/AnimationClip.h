#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Reflection.h"

#include <string>
#include <vector>

namespace steppe {

enum class WrapMode { Once, Loop, ClampForever };

struct PositionKey {
    double time = 0;
    Vec3 value;
};

struct RotationKey {
    double time = 0;
    Quat value;
};

// The keys of one object of the character: `path` is child names below the animated object, "" for itself.
struct ClipTrack {
    std::string path;
    std::vector<PositionKey> position;
    std::vector<RotationKey> rotation;
};

// A keyframed clip. In scene data a clip is either the name of a shared file, content/clips/NAME.json, or
// an object written inline; a file takes its name from the file:
//   {"name": "Swing", "length": 0.8, "wrapMode": "Once" | "Loop" | "ClampForever",
//    "tracks": [{"path": "Arm/Sword",
//                "position": [{"time": 0, "value": [0, 1, 0]}, {"time": 0.4, "value": [0, 1, 1]}],
//                "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.4, "value": [0, 90, 0]}]}]}
// Rotations are euler degrees. "length" defaults to the last key's time; key times rise strictly within it.
// Null is no clip.
struct AnimationClip {
    std::string name;
    double length = 0;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<ClipTrack> tracks;

    bool empty() const { return name.empty(); }
    // Keys are held before the first and after the last; between two they are interpolated linearly.
    static Vec3 sample(const std::vector<PositionKey>& keys, double time);
    static Quat sample(const std::vector<RotationKey>& keys, double time);
};

const char* wrapModeName(WrapMode mode);

template <>
struct FieldCodec<AnimationClip> : PlainCopy<AnimationClip> {
    static std::string typeName() { return "animation clip"; }
    static Json encode(const AnimationClip& clip) { return clip.empty() ? Json(nullptr) : Json(clip.name); }
    static void decode(const Json& j, AnimationClip& out, DecodeContext& ctx);
};

// A clip list refuses two clips of one name.
template <>
struct FieldCodec<std::vector<AnimationClip>> : PlainCopy<std::vector<AnimationClip>> {
    static std::string typeName() { return "list of animation clips"; }
    static Json encode(const std::vector<AnimationClip>& clips);
    static void decode(const Json& j, std::vector<AnimationClip>& out, DecodeContext& ctx);
};

} // namespace steppe
