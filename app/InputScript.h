#pragma once

#include "platform/engine/WorldService.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace steppe {

class World;

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One step of an input script: what the player does at an unscaled time.
struct ScriptStep {
    int index = 0;
    double at = 0;
    std::string
        kind; // click, axis, key, keyDown, keyUp, touch, drag, mouse, screen, focus, network, value, probe
    nlohmann::ordered_json body;

    std::string describe() const;
};

// A JSON list of steps, checked whole when it is loaded.
struct InputScript {
    std::vector<ScriptStep> steps;

    static InputScript load(const std::filesystem::path& file);
    static InputScript parse(const nlohmann::ordered_json& document, const std::string& label);
    static const std::vector<std::string>& axisNames();
    // The names the window presses: its keys in lower case ("w", "space", "f3"), "Jump" and
    // "joystick button N".
    static bool isKeyName(std::string_view name);
};

// Plays a script into the frames: each step in the first frame whose unscaled time reaches it, before
// that frame's widget events.
class ScriptedInput : public WorldService {
public:
    // Returns an error when the step's object is not there; the run then ends with exit code 3.
    using Handler = std::function<std::optional<std::string>(World&, const ScriptStep&)>;

    explicit ScriptedInput(World& world);
    int priority() const override { return -100; }
    void applyInput() override;

    void setScript(InputScript script) { script_ = std::move(script); }
    // While recording, the widget steps act through the input layer as a player's pointer would, so the
    // recording holds them; a step no pointer could make fails instead.
    void setAsPlayer(bool asPlayer) { asPlayer_ = asPlayer; }
    bool asPlayer() const { return asPlayer_; }
    void handle(const std::string& kind, Handler handler) { handlers_[kind] = std::move(handler); }
    // Applies one step now, as the script would in this frame (the autoplay bot's actions come this way);
    // an error when it cannot.
    std::optional<std::string> apply(const ScriptStep& step);
    const std::optional<std::string>& failure() const { return failure_; }
    // The index of the step that failed, for the run's summary.
    int failedStep() const { return failedStep_; }
    // How many steps are timed after `seconds` of unscaled time, when the run will have ended.
    int stepsAfter(double seconds) const;

private:
    World& world_;
    InputScript script_;
    size_t next_ = 0;
    std::map<std::string, Handler> handlers_;
    std::optional<std::string> failure_;
    int failedStep_ = -1;
    bool asPlayer_ = false;
};

} // namespace steppe
