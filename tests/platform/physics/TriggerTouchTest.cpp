#include "platform/physics/TriggerTouch.h"

#include "tests/platform/physics/BareBullet.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>

namespace steppe::test {
namespace {

// What Bullet's own narrow phase says: whether the two touch or overlap.
bool touchInBullet(btCollisionWorld& world, btCollisionObject& a, btCollisionObject& b) {
    struct Result : btCollisionWorld::ContactResultCallback {
        bool touching = false;
        btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            if (p.getDistance() <= 0) touching = true;
            return 0;
        }
    } result;
    world.contactPairTest(&a, &b, result);
    return result.touching;
}

// A bare Bullet world holding one capsule and one box: what its own narrow phase says is the answer.
struct Pair : BareBullet {
    btCapsuleShape capsuleShape{0.4f, 1.0f};
    btBoxShape boxShape{btVector3(0.6f, 0.9f, 0.9f)};
    btCollisionObject capsule, box;

    Pair() {
        capsule.setCollisionShape(&capsuleShape);
        box.setCollisionShape(&boxShape);
    }
    void place(btVector3 capsuleAt, btQuaternion capsuleTurn, btVector3 boxAt, btQuaternion boxTurn) {
        capsule.setWorldTransform(btTransform(capsuleTurn, capsuleAt));
        box.setWorldTransform(btTransform(boxTurn, boxAt));
    }
    bool bulletTouches() { return touchInBullet(world, capsule, box); }
};

const btQuaternion kUpright = btQuaternion::getIdentity();

TEST(TriggerTouch, SettlesClearCasesBothWaysRoundAndLeavesTheSurfaceToBullet) {
    struct Case {
        const char* what;
        btVector3 capsuleAt;
        btQuaternion boxTurn;
        std::optional<bool> expected;
    };
    const btQuaternion quarterTurn(btVector3(0, 1, 0), SIMD_PI / 4);
    // The box spans x -0.6..0.6 and z -0.9..0.9; the capsule's radius is 0.4.
    const Case cases[] = {
        {"far apart", {3, 0, 0}, kUpright, false},
        {"standing in the box", {0.2f, 0.3f, 0}, kUpright, true},
        {"sunk 5 cm into a side", {0.95f, 0, 0}, kUpright, true},
        {"5 cm clear of a side", {1.05f, 0, 0}, kUpright, false},
        {"just grazing a side", {1.0f, 0, 0}, kUpright, std::nullopt},
        // Where the square box would reach, the turned one's corner is cut away.
        {"off a turned box's side", {0.95f, 0, 0.95f}, quarterTurn, false},
        // Bullet rounds the box's edges by its margin: a capsule that would graze the square edge misses it.
        {"into the rounded edge", {0.877f, 0, 1.177f}, kUpright, false},
        {"beneath the box", {0, -2.4f, 0}, kUpright, false},
    };
    for (const Case& c : cases) {
        Pair pair;
        pair.place(c.capsuleAt, kUpright, {0, 0, 0}, c.boxTurn);
        EXPECT_EQ(triggerTouch(pair.capsule, pair.box), c.expected) << c.what;
        EXPECT_EQ(triggerTouch(pair.box, pair.capsule), c.expected) << c.what << ", box first";
        if (c.expected) {
            EXPECT_EQ(pair.bulletTouches(), *c.expected) << c.what << ": Bullet says otherwise";
        }
    }
}

TEST(TriggerTouch, AgreesWithBulletWhereverItAnswers) {
    std::mt19937 random(21);
    std::uniform_real_distribution<float> spot(-2.0f, 2.0f), angle(-SIMD_PI, SIMD_PI);
    int answered = 0, tries = 3000;
    Pair pair;
    for (int i = 0; i < tries; ++i) {
        btQuaternion capsuleTurn(btVector3(spot(random), spot(random), spot(random)).normalized(),
                                 angle(random));
        btQuaternion boxTurn(btVector3(0, 1, 0), angle(random));
        // Far out in the level, as the crowds stand.
        btVector3 base(80, 1, -60);
        pair.place(base + btVector3(spot(random), spot(random), spot(random)), capsuleTurn, base, boxTurn);
        std::optional<bool> touch = triggerTouch(pair.capsule, pair.box);
        if (!touch) continue;
        ++answered;
        ASSERT_EQ(*touch, pair.bulletTouches()) << "try " << i;
    }
    // Most placements are clearly one or the other.
    EXPECT_GT(answered, tries * 9 / 10);
}

// Two boxes in a bare Bullet world, a hit box and another of its own size.
struct BoxPair : BareBullet {
    btBoxShape hitShape{btVector3(0.6f, 0.9f, 0.9f)};
    std::unique_ptr<btBoxShape> otherShape;
    btCollisionObject hit, other;

    explicit BoxPair(btVector3 otherHalf) : otherShape(std::make_unique<btBoxShape>(otherHalf)) {
        hit.setCollisionShape(&hitShape);
        other.setCollisionShape(otherShape.get());
    }
    bool bulletTouches() { return touchInBullet(world, hit, other); }
};

TEST(TriggerTouch, SettlesTwoBoxesWhereBulletWouldAndLeavesItTheirFaces) {
    struct Case {
        const char* what;
        btVector3 otherAt;
        btQuaternion otherTurn;
        std::optional<bool> expected;
    };
    const btQuaternion eighthTurn(btVector3(0, 1, 0), SIMD_PI / 4);
    const btQuaternion tipped(btVector3(1, 0, 1).normalized(), 0.7f);
    // The hit box spans x -0.6..0.6 and z -0.9..0.9; the other's half size is 0.3.
    const Case cases[] = {
        {"inside it", {0.1f, 0.2f, 0}, kUpright, true},
        {"sunk 5 cm into a side", {0.85f, 0, 0}, kUpright, true},
        {"5 cm clear of a side", {0.95f, 0, 0}, kUpright, false},
        {"face against face", {0.9f, 0, 0}, kUpright, std::nullopt},
        // Turned an eighth, its edge reaches 0.42 across: clear of the corner where the square would touch.
        {"a turned one off the corner", {1.0f, 0, 1.3f}, eighthTurn, false},
        {"a tipped one through an edge", {0.75f, 1.0f, 0}, tipped, true},
        // Bullet rounds corners by the boxes' margins: 2 cm into each other, these still miss. Left to it.
        {"corner into corner", {0.88f, 1.18f, 1.18f}, kUpright, std::nullopt},
    };
    for (const Case& c : cases) {
        BoxPair pair({0.3f, 0.3f, 0.3f});
        pair.hit.setWorldTransform(btTransform(kUpright, {0, 0, 0}));
        pair.other.setWorldTransform(btTransform(c.otherTurn, c.otherAt));
        EXPECT_EQ(triggerTouch(pair.hit, pair.other), c.expected) << c.what;
        EXPECT_EQ(triggerTouch(pair.other, pair.hit), c.expected) << c.what << ", the other first";
        if (c.expected) {
            EXPECT_EQ(pair.bulletTouches(), *c.expected) << c.what << ": Bullet says otherwise";
        }
    }
}

TEST(TriggerTouch, AgreesWithBulletOnTwoBoxesWhereverItAnswers) {
    std::mt19937 random(33);
    std::uniform_real_distribution<float> spot(-2.0f, 2.0f), angle(-SIMD_PI, SIMD_PI), size(0.05f, 1.0f);
    int answered = 0, tries = 4000;
    for (int i = 0; i < tries; ++i) {
        BoxPair pair({size(random), size(random), size(random)});
        // One turned about the upright only, as a character's hit box; the other any way, as a swung blade.
        btQuaternion hitTurn(btVector3(0, 1, 0), angle(random));
        btQuaternion otherTurn =
            i % 4 == 0 ? btQuaternion(btVector3(0, 1, 0), angle(random))
                       : btQuaternion(btVector3(spot(random), spot(random), spot(random)).normalized(),
                                      angle(random));
        btVector3 base(80, 1, -60);
        pair.hit.setWorldTransform(btTransform(hitTurn, base));
        pair.other.setWorldTransform(
            btTransform(otherTurn, base + btVector3(spot(random), spot(random), spot(random))));
        std::optional<bool> touch = triggerTouch(pair.hit, pair.other);
        if (!touch) continue;
        ++answered;
        ASSERT_EQ(*touch, pair.bulletTouches()) << "try " << i;
        if (std::optional<bool> turned = triggerTouch(pair.other, pair.hit)) {
            ASSERT_EQ(*turned, *touch) << "try " << i << ", the other first";
        }
    }
    EXPECT_GT(answered, tries * 9 / 10);
}

} // namespace
} // namespace steppe::test
