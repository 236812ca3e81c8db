#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STEPPE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define STEPPE_ADDRESS_SANITIZER 1
#endif

namespace steppe {
namespace {

// The sanitizer tree proves it is instrumented: a pointer kept past its object's destroy is the fault the
// weak handles exist to prevent, and the sanitizer must name it.
TEST(SanitizerDeathTest, AStalePointerToADestroyedObjectIsReported) {
#ifndef STEPPE_ADDRESS_SANITIZER
    // scripts/test.sh sets this for the sanitizer tree, where a build without the sanitizer is a fault.
    if (std::getenv("STEPPE_SANITIZER_TREE"))
        FAIL() << "the sanitizer tree was built without AddressSanitizer";
    GTEST_SKIP() << "not an AddressSanitizer build";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            World world;
            GameObject* kept = &world.createObject("Kept");
            world.destroy(*kept);
            world.step(1.0 / 60);
            world.step(1.0 / 60);
            // Deliberately through the stale pointer.
            std::string name = kept->name();
            std::exit(name.empty() ? 3 : 4);
        },
        "heap-use-after-free");
#endif
}

} // namespace
} // namespace steppe
