// The libFuzzer entry of one target, chosen when it is built (STEPPE_FUZZ_TARGET): a broken contract is a
// finding, as a crash is.
#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (auto broken = steppe::fuzz::STEPPE_FUZZ_TARGET(steppe::fuzz::Bytes(data, size))) {
        std::fprintf(stderr, "contract broken: %s\n", broken->c_str());
        std::abort();
    }
    return 0;
}
