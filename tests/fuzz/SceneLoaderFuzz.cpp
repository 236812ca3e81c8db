// Any bytes given to the scene loader are refused or built, never crash it.
#include "FuzzTargets.h"

#include "platform/engine/SceneBuilder.h"

namespace steppe::fuzz {

std::optional<std::string> sceneLoader(Bytes input) {
    static SceneBuilder builder(STEPPE_SOURCE_DIR "/tests/fixtures/content");
    // Through the game's one JSON reader, so its limits are fuzzed too.
    std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    try {
        BuiltScene built = builder.buildScene(JsonFile::parse(text, kInputName), kInputName);
    } catch (const SceneError& e) {
        // Every fault names the file it is in: the input, or a content file it reached.
        if (e.faults().empty()) return "a refusal with no message";
        for (const std::string& fault : e.faults())
            if (fault.rfind(kInputName, 0) != 0 && fault.rfind(builder.contentDir().string(), 0) != 0)
                return "a fault that names no file: " + fault;
    }
    return std::nullopt;
}

} // namespace steppe::fuzz
