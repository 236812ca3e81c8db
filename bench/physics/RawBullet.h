#pragma once

// The raw side of the physics benchmarks: a bare Bullet collision world, measured by its collision detection
// alone. Plain: every object in Bullet's default group, every bounding box refreshed every frame. Tuned: the
// pairing rules our layer keeps, by hand: a trigger that moves meets everything, a still one meets what
// moves, a solid that moves meets triggers, still solids meet only moving triggers and sleep, two shapes of
// one owner (one character) never meet, past our layer's cap of kept pairs no new pair is made, what never
// moves sleeps, and contact points are found afresh every frame. With
// triggers settled, a pair with a trigger that is clearly touching or clearly apart is answered by the same
// test as ours before Bullet's narrow phase, as our layer does: the work is then the same on both sides.

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TriggerTouch.h"

#include <btBulletCollisionCommon.h>

#include <memory>
#include <utility>
#include <vector>

namespace steppe::bench {

class RawBullet {
public:
    enum class Kind { Still, Sensor, Mover, MovingSensor };

    explicit RawBullet(bool tuned) : tuned_(tuned) {
        if (tuned) {
            world.setForceUpdateAllAabbs(false);
            filter_.pairs = broadphase.getOverlappingPairCache();
            filter_.pairs->setOverlapFilterCallback(&filter_);
        }
    }
    ~RawBullet() {
        for (auto& o : objects_)
            world.removeCollisionObject(o.get());
    }
    RawBullet(const RawBullet&) = delete;
    RawBullet& operator=(const RawBullet&) = delete;

    // `owner`, when given, stands for the character the shape belongs to.
    btCollisionObject* add(btCollisionShape& shape, const btTransform& at, Kind kind,
                           const void* owner = nullptr) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setWorldTransform(at);
        if (kind == Kind::Sensor || kind == Kind::MovingSensor)
            object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Like ours, what never moves sleeps: its box is never refreshed and it is never paired with another
        // sleeper.
        if (tuned_ && (kind == Kind::Still || kind == Kind::Sensor))
            object->forceActivationState(ISLAND_SLEEPING);
        object->setUserIndex2(int(kind));
        object->setUserPointer(const_cast<void*>(owner));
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
    // Settles the trigger pairs as our layer does (tuned worlds only).
    void settleTriggers() { dispatcher.setNearCallback(&settle); }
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
    void detect() {
        refreshBounds();
        findPairs();
    }
    // The two halves of a detection.
    void refreshBounds() { world.updateAabbs(); }
    void findPairs() {
        // Like ours, the tuned world finds every contact afresh rather than refreshing last frame's.
        if (tuned_)
            for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
                dispatcher.getManifoldByIndexInternal(i)->clearManifold();
        touching_.clear();
        world.computeOverlappingPairs();
        dispatcher.dispatchAllCollisionPairs(broadphase.getOverlappingPairCache(), world.getDispatchInfo(),
                                             &dispatcher);
    }
    // Trigger pairs the last detection settled as touching.
    size_t settledTouching() const { return touching_.size(); }

    struct Dispatcher : btCollisionDispatcher {
        Dispatcher(btCollisionConfiguration* c, RawBullet* r) : btCollisionDispatcher(c), raw(r) {}
        RawBullet* raw;
    };

    btDefaultCollisionConfiguration configuration;
    Dispatcher dispatcher{&configuration, this};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};

private:
    struct OwnerFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            if (size_t(pairs->getNumOverlappingPairs()) >= PhysicsWorld::kMaxContactPairs) return false;
            const void* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserPointer();
            const void* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserPointer();
            return !o0 || o0 != o1;
        }
        btOverlappingPairCache* pairs = nullptr;
    };
    static void settle(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (d.needsCollision(o0, o1) && (!o0->hasContactResponse() || !o1->hasContactResponse()))
            if (std::optional<bool> touch = triggerTouch(*o0, *o1)) {
                if (*touch) static_cast<Dispatcher&>(d).raw->touching_.emplace_back(o0, o1);
                return;
            }
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }

    bool tuned_;
    OwnerFilter filter_;
    std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> touching_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

} // namespace steppe::bench
