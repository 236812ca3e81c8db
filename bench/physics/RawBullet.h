#pragma once

// The raw side of the physics benchmarks: a bare Bullet collision world, measured by its collision detection
// alone. Plain: every object in Bullet's default group, every bounding box refreshed every frame. Tuned: the
// pairing rules our layer keeps, by hand: a trigger that moves meets everything, a still one meets what
// moves, a solid that moves meets triggers, still solids meet only moving triggers and sleep.

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

namespace steppe::bench {

class RawBullet {
public:
    enum class Kind { Still, Sensor, Mover, MovingSensor };

    explicit RawBullet(bool tuned) : tuned_(tuned) {
        if (tuned) world.setForceUpdateAllAabbs(false);
    }
    ~RawBullet() {
        for (auto& o : objects_)
            world.removeCollisionObject(o.get());
    }
    RawBullet(const RawBullet&) = delete;
    RawBullet& operator=(const RawBullet&) = delete;

    btCollisionObject* add(btCollisionShape& shape, const btTransform& at, Kind kind) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setWorldTransform(at);
        if (kind == Kind::Sensor || kind == Kind::MovingSensor)
            object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (tuned_ && kind == Kind::Still) object->forceActivationState(ISLAND_SLEEPING);
        object->setUserIndex2(int(kind));
        objects_.push_back(std::move(object));
        put(objects_.back().get(), true);
        return objects_.back().get();
    }
    // Takes an object out of the world, or puts it back, as our layer does with a collider switched off.
    void put(btCollisionObject* object, bool in) {
        if (!in) {
            world.removeCollisionObject(object);
            return;
        }
        Kind kind = Kind(object->getUserIndex2());
        const int all = btBroadphaseProxy::AllFilter, standard = btBroadphaseProxy::DefaultFilter;
        const int group = 1 << int(kind);
        const int mask = kind == Kind::Still    ? 8
                         : kind == Kind::Sensor ? 4 | 8
                         : kind == Kind::Mover  ? 2 | 8
                                                : 15;
        world.addCollisionObject(object, tuned_ ? group : standard, tuned_ ? mask : all);
    }
    // Owns a shape for the objects added with it.
    template <class Shape, class... Args>
    Shape& shape(Args&&... args) {
        auto s = std::make_unique<Shape>(std::forward<Args>(args)...);
        Shape& ref = *s;
        shapes_.push_back(std::move(s));
        return ref;
    }
    // Refreshes the box of every awake object once and finds the pairs: the sleeping still ones are
    // skipped on the tuned side.
    void detect() { world.performDiscreteCollisionDetection(); }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};

private:
    bool tuned_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

} // namespace steppe::bench
