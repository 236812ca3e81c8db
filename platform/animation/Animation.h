#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationState.h"
#include "platform/engine/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace steppe {

// Legacy clips on a character. Scene fields: "clip" (the default clip), "clips" (the others, by shared
// name or inline) and "playAutomatically" (plays the default clip when enabled). Clip time advances by
// delta × speed in the animation step of the frame, and the clip poses the objects its tracks name.
class Animation : public Component {
public:
    Animation();
    ~Animation() override;

    AnimationClip clip;
    std::vector<AnimationClip> clips;
    bool playAutomatically = true;

    // A playing clip is not restarted; otherwise it starts at time 0. Either way the others stop.
    // False, with a log line, for a clip this component does not hold.
    bool play(const std::string& name);
    // Starts the clip if it is not playing and fades it in; the others fade out and stop after the fade.
    void crossFade(const std::string& name, double fadeLength = 0.3);
    void stop();
    void stop(const std::string& name);
    bool isPlaying() const;
    bool isPlaying(const std::string& name) const;
    // Null for a clip this component does not hold.
    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;
    // Adds or replaces a clip by name.
    void addClip(const AnimationClip& added);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void describe(Describe<Animation>& d);

private:
    struct Impl;
    void advance(double delta);
    void crossFadeByName(std::string name) { crossFade(name); }
    std::unique_ptr<Impl> impl_;
};

} // namespace steppe
