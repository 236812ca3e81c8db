/*
 * Holds sweepClearlyMisses, a quick test for capsule sweeps, against Bullet's own convex sweep.
 * The rule is one-sided: true promises that Bullet would find no hit, while false only leaves the
 * question to Bullet. Hand-picked cases fix where the line is drawn, and a run of random sweeps
 * then looks for a promise that Bullet contradicts.
 */
#include "platform/physics/SweepMiss.h"

#include "tests/platform/physics/BareBullet.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <random>

namespace steppe::test {
namespace {

// A bare Bullet world holding one standing capsule: what its own sweep finds is the answer.
struct Sweep : BareBullet {
    // Bullet's capsule height leaves out the round ends, so both capsules are 1.8 tall: 1.0 + 2 *
    // 0.4 and 1.2 + 2 * 0.3.
    btCapsuleShape moving{0.4f, 1.0f};
    btCapsuleShape standingShape{0.3f, 1.2f};
    btCollisionObject standing;

    // A shape passed in is only pointed to, so it must outlive this object; null picks the
    // standing capsule.
    explicit Sweep(btCollisionShape* shape = nullptr) {
        standing.setCollisionShape(shape ? shape : &standingShape);
        world.addCollisionObject(&standing);
    }
    void place(btVector3 at, btQuaternion turn = btQuaternion::getIdentity()) {
        standing.setWorldTransform(btTransform(turn, at));
        // The sweep finds its candidates by their bounds, which setWorldTransform alone does not
        // refresh.
        world.updateAabbs();
    }
    bool bulletMeets(const btTransform& from, const btTransform& to) {
        btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
        world.convexSweepTest(&moving, from, to, result);
        return result.hasHit();
    }
};

btTransform at(btVector3 p, btQuaternion turn = btQuaternion::getIdentity()) {
    return btTransform(turn, p);
}

TEST(SweepMiss, SettlesOnlyWhatIsClearlyApartAndLeavesTheRestToBullet) {
    struct Case {
        const char* what;
        btVector3 from, to;
        btQuaternion standingTurn;
        bool misses;
    };
    const btQuaternion upright = btQuaternion::getIdentity();
    const btQuaternion leaning(btVector3(1, 0, 0), 0.1f);
    // The standing capsule is at the origin; the two radii make 0.7.
    const Case cases[] = {
        {"far apart", {5, 0, 0}, {5, 0, 2}, upright, true},
        {"passing 2 cm beside", {0.72f, 0, -2}, {0.72f, 0, 2}, upright, true},
        {"passing 1 mm beside", {0.701f, 0, -2}, {0.701f, 0, 2}, upright, false},
        {"walking through", {-2, 0, 0}, {2, 0, 0}, upright, false},
        {"stopping just short", {-3, 0, 0}, {-0.8f, 0, 0}, upright, true},
        {"already touching", {0.6f, 0, 0}, {3, 0, 0}, upright, false},
        {"passing over its top", {0, 2.5f, -2}, {0, 2.5f, 2}, upright, true},
        {"coming down onto it", {0, 3, 0}, {0, 1, 0}, upright, false},
        {"beside one that leans", {2, 0, 0}, {2, 0, 1}, leaning, false},
    };
    // False does not mean a hit: the leaning capsule is 2 units away and still left to Bullet, as
    // is a gap of 1 mm, while a gap of 2 cm is settled.
    for (const Case& c : cases) {
        Sweep sweep;
        sweep.place({0, 0, 0}, c.standingTurn);
        EXPECT_EQ(sweepClearlyMisses(sweep.moving, at(c.from), at(c.to), sweep.standing), c.misses) << c.what;
        if (c.misses) {
            EXPECT_FALSE(sweep.bulletMeets(at(c.from), at(c.to))) << c.what << ": Bullet meets it";
        }
    }
    // Five units away is plainly clear, so only the shape can be the reason for false.
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    Sweep boxed(&box);
    boxed.place({0, 0, 0});
    EXPECT_FALSE(sweepClearlyMisses(boxed.moving, at({5, 0, 0}), at({5, 0, 1}), boxed.standing))
        << "a box is left to Bullet";
}

TEST(SweepMiss, BulletNeverMeetsWhatItCallsAMiss) {
    // A fixed seed repeats the same draws on each run, so a failing try can be found again by its
    // number.
    std::mt19937 random(26);
    std::uniform_real_distribution<float> spot(-2.5f, 2.5f), yaw(-SIMD_PI, SIMD_PI);
    int settled = 0, tries = 4000;
    Sweep sweep;
    // Far out in the level, as the crowds stand; turned about the upright only, as characters turn.
    const btVector3 base(80, 1, -60);
    for (int i = 0; i < tries; ++i) {
        sweep.place(base, btQuaternion(btVector3(0, 1, 0), yaw(random)));
        btQuaternion turn(btVector3(0, 1, 0), yaw(random));
        // Heights start up to 1.25 off and change by up to 0.5. That is at most 1.75, under the
        // 1.8 at which one capsule clears the other's top, so height alone never keeps them apart.
        btTransform from = at(base + btVector3(spot(random), spot(random) * 0.5f, spot(random)), turn);
        btTransform to =
            at(from.getOrigin() + btVector3(spot(random), spot(random) * 0.2f, spot(random)), turn);
        // Nothing was promised for this sweep, so there is nothing to hold against Bullet.
        if (!sweepClearlyMisses(sweep.moving, from, to, sweep.standing)) continue;
        ++settled;
        ASSERT_FALSE(sweep.bulletMeets(from, to)) << "try " << i;
    }
    // Most of these sweeps pass clear, and those are the ones worth settling.
    EXPECT_GT(settled, tries / 3);
}

} // namespace
} // namespace steppe::test
