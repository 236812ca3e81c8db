#include "CombatFixture.h"

#include "platform/media/ParticleSystem.h"

#include <cmath>

namespace steppe::test {
namespace {

Json standing(const std::string& name, const std::string& tag, Vec3 at) {
    return {{"name", name},
            {"tag", tag},
            {"transform", {{"position", {at.x, at.y, at.z}}}},
            {"components", {{{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}}}}};
}

// The blood trigger rides on the hero, two metres ahead of him; the others wait far off.
Json scene() {
    Json blood = {
        {"name", "KanPuskurme"},
        {"transform", {{"position", {0, 0, 2}}}},
        {"components",
         {{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.3}},
          {{"type", "BloodEffect"}, {"blood", {{"ref", "Kan"}}}}}},
        {"children", {{{"id", "Kan"}, {"name", "Kan"}, {"components", {{{"type", "ParticleSystem"}}}}}}}};
    return {{"objects",
             {{{"name", "Karakter"},
               {"tag", "Player"},
               {"components", {{{"type", "CharacterController"}}}},
               {"children", {blood}}},
              standing("Asker1", "Enemy", {20, 0, 0}),
              standing("Asker2", "Enemy", {-20, 0, 0}),
              standing("Kaya", "Untagged", {0, 0, -20})}}};
}

TEST(BloodEffect, EachEnemyEnteringEndsItsOwnBurstFourTenthsOfASecondLater) {
    CombatWorld w;
    w.load(scene());
    w.frames(1);
    auto& particles = w.component<ParticleSystem>("Karakter/KanPuskurme/Kan");
    EXPECT_FALSE(particles.emission) << "off before the first frame";

    w.object("Kaya").transform().setPosition({0, 0, 2});
    w.frames(2);
    EXPECT_FALSE(particles.emission) << "only enemies bleed";

    // Frames are counted from the first entry; the second enemy comes 0.2 s after it.
    w.object("Asker1").transform().setPosition({0, 0, 2});
    w.frames(1);
    ASSERT_TRUE(particles.emission);
    const int first = w.world.time().frameCount;
    auto since = [&] { return w.world.time().frameCount - first; };
    auto stepUntilOff = [&] {
        while (since() < 60) {
            if (since() == 11) w.object("Asker2").transform().setPosition({0, 0, 1.9f});
            w.frames(1);
            if (!particles.emission) return since();
        }
        return -1;
    };
    EXPECT_EQ(stepUntilOff(), 24) << "0.4 s after the first entry, the second entry notwithstanding";
    // Switched on again by hand, it goes off at the end of the second entry's own burst.
    particles.SetEmission(true);
    EXPECT_EQ(stepUntilOff(), 36) << "0.4 s after the second entry";
}

} // namespace
} // namespace steppe::test
