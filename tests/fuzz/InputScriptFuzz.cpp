// Any bytes as an input script: loaded whole, in time order, or refused with one message naming the file.
#include "FuzzTargets.h"

#include "app/InputScript.h"
#include "platform/engine/SceneBuilder.h"

#include <cmath>

namespace steppe::fuzz {

std::optional<std::string> inputScript(Bytes input) {
    std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    const std::string prefix = std::string(kInputName) + ": ";
    InputScript script;
    try {
        script = InputScript::parse(JsonFile::parse(text, kInputName), kInputName);
    } catch (const SceneError& e) {
        if (e.faults().size() != 1)
            return "a JSON refusal of " + std::to_string(e.faults().size()) + " messages";
        if (e.faults().front().rfind(prefix, 0) != 0)
            return "a JSON refusal that names no file: " + e.faults()[0];
        return std::nullopt;
    } catch (const ScriptError& e) {
        if (std::string(e.what()).rfind(prefix, 0) != 0)
            return std::string("a refusal that names no file: ") + e.what();
        return std::nullopt;
    }
    // What loads is what the runner can play: known kinds, times that never go back.
    double previous = 0;
    for (const ScriptStep& step : script.steps) {
        if (!std::isfinite(step.at) || step.at < previous)
            return "step " + std::to_string(step.index) + " out of time order";
        if (step.kind.empty()) return "step " + std::to_string(step.index) + " without a kind";
        previous = step.at;
    }
    return std::nullopt;
}

} // namespace steppe::fuzz
