// libFuzzer target: any bytes given to the scene loader are refused or built, never crash it.
#include "platform/engine/SceneBuilder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace steppe;
    static SceneBuilder builder(STEPPE_SOURCE_DIR "/tests/fixtures/content");
    // Through the game's one JSON reader, so its limits are fuzzed too.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        BuiltScene built = builder.buildScene(JsonFile::parse(text, "fuzz.json"), "fuzz.json");
    } catch (const SceneError&) {
    }
    return 0;
}
