/*
 * Turns a JSON list into steps checked in full, then plays them into the frames by time. load
 * reads the file and hands it to parse, which checks each step's shape through checkBody and
 * throws a ScriptError at the first fault, so a script is taken whole or not at all. ScriptedInput
 * walks the list with one index that only moves forward and passes each due step to the handler
 * registered for its kind. The first handler error is kept as the failure and stops the script.
 */
#include "app/InputScript.h"

#include "app/FieldProbe.h"
#include "app/Recorder.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/World.h"
#include "render/InputFeeder.h"

#include <algorithm>

namespace steppe {

using Json = nlohmann::ordered_json;

// Names match exactly, capitals and spaces included: "Mouse X" passes and "mouse x" does not.
const std::vector<std::string>& InputScript::axisNames() {
    static const std::vector<std::string> names = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
    return names;
}

// Asks the input feeder, so a key it does not know is refused when the script loads and not in the
// middle of a run.
bool InputScript::isKeyName(std::string_view name) {
    return InputFeeder::isKeyName(name);
}

// A body over 60 characters is cut to 57 plus three dots, which makes 60 again. The time goes
// through Json to get its short form, 2.5 and not 2.500000, as in: step 3 (at 2.5, click "Play").
std::string ScriptStep::describe() const {
    std::string shown = body.dump();
    if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
    return "step " + std::to_string(index) + " (at " + Json(at).dump() + ", " + kind + " " + shown + ")";
}

namespace {

// A new kind needs an entry here, a branch in checkBody and a handler. Without the branch its body
// would pass unchecked; without the handler the step fails when it is played.
const std::vector<std::string> kKinds = {"click", "axis",   "key",   "keyDown", "keyUp", "touch", "drag",
                                         "mouse", "screen", "focus", "network", "value", "probe"};
const std::vector<std::string> kMousePhases = {"began", "moved", "ended"};
const std::vector<std::string> kTouchPhases = {"began", "moved", "stationary", "ended", "canceled"};

bool known(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The message is built before the call, even when the condition holds. A message that reads the
// body as a string therefore needs an earlier need() proving that it is one.
void need(bool condition, const std::string& message) {
    if (!condition) throw ScriptError(message);
}

// The body is const, and reading a missing key from a const Json object is undefined, so
// contains() must come before each body["key"].
void checkBody(const std::string& kind, const Json& body) {
    if (kind == "click") {
        need(body.is_string() && !body.get<std::string>().empty(), "a click names a button object");
    } else if (kind == "axis") {
        // One step may set several axes, such as {"Horizontal": 1, "Vertical": 0}, but an empty
        // object is refused.
        need(body.is_object() && !body.empty(), "an axis step is {\"Name\": value}");
        for (auto& [name, value] : body.items()) {
            need(known(InputScript::axisNames(), name), "unknown axis " + quotedName(name));
            need(value.is_number(), "axis " + quotedName(name) + " needs a number");
        }
    } else if (kind == "key" || kind == "keyDown" || kind == "keyUp") {
        // Kept apart from the next check, whose message already reads the body as a string and
        // would throw a different exception for a number.
        need(body.is_string(), "a key step names a key");
        need(InputScript::isKeyName(body.get<std::string>()),
             "unknown key " + quotedName(body.get<std::string>()));
    } else if (kind == "touch") {
        need(body.is_object() && body.contains("phase") && body["phase"].is_string(),
             "a touch needs a \"phase\"");
        need(known(kTouchPhases, body["phase"].get<std::string>()),
             "unknown touch phase " + quotedName(body["phase"].get<std::string>()));
        need(body.contains("x") && body["x"].is_number() && body.contains("y") && body["y"].is_number(),
             "a touch needs numbers \"x\" and \"y\"");
        // Unknown keys are refused so that a misspelt one is reported and not ignored. "finger" is
        // the one key here that may be left out.
        for (auto& [key, value] : body.items())
            need(key == "phase" || key == "x" || key == "y" || key == "finger",
                 "unknown touch key " + quotedName(key));
    } else if (kind == "drag") {
        need(body.is_object() && body.contains("object") && body["object"].is_string(),
             "a drag names an \"object\"");
        bool ending = body.contains("phase");
        // An ending drag needs no position, so {"object": "Knob", "phase": "end"} passes; without
        // a phase both x and y are required.
        if (ending) need(body["phase"] == "end", "a drag's phase can only be \"end\"");
        if (!ending)
            need(body.contains("x") && body["x"].is_number() && body.contains("y") && body["y"].is_number(),
                 "a drag needs numbers \"x\" and \"y\"");
        for (auto& [key, value] : body.items())
            need(key == "object" || key == "x" || key == "y" || key == "phase",
                 "unknown drag key " + quotedName(key));
    } else if (kind == "mouse") {
        need(body.is_object() && body.contains("x") && body["x"].is_number() && body.contains("y") &&
                 body["y"].is_number(),
             "a mouse step needs numbers \"x\" and \"y\"");
        if (body.contains("phase"))
            need(body["phase"].is_string() && known(kMousePhases, body["phase"].get<std::string>()),
                 "a mouse phase is \"began\", \"moved\" or \"ended\"");
        // Compared as 64-bit values, since a number such as 4294967297 cut to 32 bits would pass
        // as button 1.
        if (body.contains("button"))
            need(body["button"].is_number_integer() && body["button"].get<int64_t>() >= 0 &&
                     body["button"].get<int64_t>() <= 2,
                 "a mouse button is 0 (left), 1 (right) or 2 (middle)");
        for (auto& [key, value] : body.items())
            need(key == "x" || key == "y" || key == "phase" || key == "button",
                 "unknown mouse key " + quotedName(key));
    } else if (kind == "screen") {
        for (const char* side : {"width", "height"})
            need(body.is_object() && body.contains(side) && body[side].is_number_integer() &&
                     body[side].get<int64_t>() >= 1 && body[side].get<int64_t>() <= 100000,
                 "a screen step needs whole numbers \"width\" and \"height\" from 1 to 100000");
        // Both sides are known to be present by now, so a size of 2 rules out any other key.
        need(body.size() == 2, "a screen step has only \"width\" and \"height\"");
    } else if (kind == "network") {
        need(body.is_boolean(), "a network step is true or false");
    } else if (kind == "focus") {
        need(body.is_boolean(), "a focus step is true (the window has the focus) or false");
    } else if (kind == "value") {
        need(body.is_object() && body.contains("object") && body["object"].is_string() &&
                 body.contains("value"),
             "a value step is {\"object\": name, \"value\": v}");
        need(body["value"].is_number() || body["value"].is_boolean(), "a widget value is a number or a bool");
        need(body.size() == 2, "a value step has only \"object\" and \"value\"");
    } else if (kind == "probe") {
        need(body.is_string(), "a probe names \"Object/Component.field\"");
        // Checks only the form of the path, before any frame is played; whether it can be read
        // shows when the step plays.
        if (auto error = FieldProbe::checkPath(body.get<std::string>())) throw ScriptError(*error);
    }
}

} // namespace

// A step without "at" takes the time of the step before it, and the first one takes 0. With times
// 1, none and 0.5 the second step plays at 1 and the third is refused. An empty list gives an
// empty script.
InputScript InputScript::parse(const Json& document, const std::string& label) {
    InputScript script;
    if (!document.is_array()) throw ScriptError(label + ": an input script is a list of steps");
    double previous = 0;
    for (size_t i = 0; i < document.size(); ++i) {
        const Json& j = document[i];
        std::string where = label + ": step " + std::to_string(i) + ": ";
        try {
            need(j.is_object(), "a step is an object");
            ScriptStep step;
            step.index = static_cast<int>(i);
            step.at = previous;
            for (auto& [key, value] : j.items()) {
                if (key == "at") {
                    need(value.is_number() && value.get<double>() >= 0,
                         "\"at\" is a time in seconds, 0 or more");
                    step.at = value.get<double>();
                    continue;
                }
                need(known(kKinds, key), "unknown step kind " + quotedName(key));
                // step.kind is still empty until the first key other than "at", so a second such
                // key is caught here. "at" may stand before or after the kind.
                need(step.kind.empty(),
                     "a step does one thing; found " + quotedName(step.kind) + " and " + quotedName(key));
                step.kind = key;
                step.body = value;
            }
            need(!step.kind.empty(), "a step needs a kind, such as \"click\"");
            // Equal times are allowed and keep their order in the list. applyInput stops at the
            // first step not yet due, so a list out of order would hold back later entries.
            need(step.at >= previous, "steps must be in time order");
            checkBody(step.kind, step.body);
            previous = step.at;
            script.steps.push_back(std::move(step));
        } catch (const ScriptError& e) {
            // Puts the file and the step's position before the message, so the checks need not
            // know where they are.
            throw ScriptError(where + e.what());
        }
    }
    return script;
}

InputScript InputScript::load(const std::filesystem::path& file) {
    Json document;
    try {
        document = JsonFile::read(file);
    } catch (const SceneError& e) {
        // Turned into a ScriptError so that a caller has one type to catch for both an unreadable
        // file and a bad step.
        throw ScriptError(e.what());
    }
    return parse(document, file.string());
}

ScriptedInput::ScriptedInput(World& world) : world_(world) {
    // The one kind handled here; the others come in through handle(). A path that cannot be read
    // is an error and stops the script like any failed step.
    handle("probe", [](World& w, const ScriptStep& step) -> std::optional<std::string> {
        Json value;
        std::string error;
        std::string path = step.body.get<std::string>();
        if (!FieldProbe::read(w, path, value, error)) return error;
        w.trace().write("probe", {{"path", path}, {"value", value}});
        // A probe feeds nothing to the input layer, where the recorder listens, so it has to be
        // handed over by itself.
        if (auto* recorder = w.findService<Recorder>()) recorder->keepStep("probe", step.body);
        return std::nullopt;
    });
}

// Uses the same 1e-9 as applyInput: for an end at 10 s, steps at 9, 10 and 12 count as one late
// step.
int ScriptedInput::stepsAfter(double seconds) const {
    return int(std::count_if(script_.steps.begin(), script_.steps.end(),
                             [seconds](const ScriptStep& step) { return step.at > seconds + 1e-9; }));
}

void ScriptedInput::applyInput() {
    double now = world_.time().unscaledTime;
    while (!failure_ && next_ < script_.steps.size() && script_.steps[next_].at <= now + 1e-9) {
        // The index moves on before the step is applied, so no step is tried twice. step refers
        // into script_, so a handler must not call setScript.
        const ScriptStep& step = script_.steps[next_++];
        if (auto error = apply(step)) {
            failure_ = step.describe() + ": " + *error;
            failedStep_ = step.index;
        }
    }
}

// Touches neither the index nor the stored failure, so a direct caller gets the error back and the
// script goes on.
std::optional<std::string> ScriptedInput::apply(const ScriptStep& step) {
    auto handler = handlers_.find(step.kind);
    if (handler == handlers_.end()) return "this build has no " + step.kind + " input";
    return handler->second(world_, step);
}

} // namespace steppe
