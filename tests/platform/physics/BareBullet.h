#pragma once

#include <btBulletCollisionCommon.h>

namespace steppe::test {

// A Bullet world of its own, without our layer: what Bullet itself answers.
struct BareBullet {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
};

} // namespace steppe::test
