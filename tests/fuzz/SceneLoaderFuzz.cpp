// libFuzzer target: any bytes given to the scene loader are refused or built, never crash it.
#include "platform/engine/SceneBuilder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace steppe;
    static SceneBuilder builder(STEPPE_SOURCE_DIR "/tests/fixtures/content");
    Json document = Json::parse(data, data + size, nullptr, false);
    if (document.is_discarded()) return 0;
    try {
        BuiltScene built = builder.buildScene(document, "fuzz.json");
    } catch (const SceneError&) {
    }
    return 0;
}
