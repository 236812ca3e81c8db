/*
 * Mirrors the scene's colliders into a Bullet collision world, moves rigid bodies through it by
 * sweeps, and tells objects when a pair begins to touch. Each registered collider owns an Entry in
 * a reused slot, whose index is kept both in the collider and in its Bullet object, so a Bullet
 * result leads back to the component. physicsStep syncs the entries, moves the bodies, detects
 * touches and then raises the enters; the order matters because the moves and the detection fill
 * one contact list that the last stage compares with the previous step's pairs. Changes of mover
 * or grouping are not pushed to entries: a shared epoch counter marks them stale and the next sync
 * looks them up again.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/engine/EngineCounts.h"

#include "platform/engine/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Movable.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SweepMiss.h"
#include "platform/physics/TriggerTouch.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace steppe {

namespace {

// Broadphase groups: a pair is only looked at when it can raise an event, so static-static pairs, and pairs
// of solids none of which is a falling body, never reach the narrow phase.
enum Group : int {
    // Each group is one bit so that masks can combine them. None is 0, because an Entry whose
    // group is 0 has not been put into the Bullet world yet.
    kStaticSolid = 1,
    kStaticTrigger = 2,
    kMovingSolid = 4,
    kMovingTrigger = 8,
    kDynamicSolid = 16,
    // Carried by rays, sweeps and overlap tests themselves; lookUpMover gives it to no collider.
    kQuery = 32,
};
constexpr int kEveryGroup = kStaticSolid | kStaticTrigger | kMovingSolid | kMovingTrigger | kDynamicSolid;

// Bullet accepts a pair only if each side's mask holds the other's group, so these masks must stay
// symmetric: a bit added to one case needs its partner in the other. A moving solid (4) against a
// static solid (1) fails, as 4 is not in kMovingTrigger | kDynamicSolid | kQuery. kQuery is in
// every mask because queries are checked both ways too.
int maskOf(int group) {
    switch (group) {
    case kStaticSolid:
        return kMovingTrigger | kDynamicSolid | kQuery;
    case kStaticTrigger:
        return kMovingSolid | kMovingTrigger | kDynamicSolid | kQuery;
    case kMovingSolid:
        return kStaticTrigger | kMovingTrigger | kDynamicSolid | kQuery;
    default:
        return kEveryGroup | kQuery;
    }
}

// Ray and sweep lengths stand in for "no limit".
constexpr float kFarAway = 1e5f;
// The gap a falling body keeps to what it lands on, and how near counts as touching.
constexpr float kBodySkin = 0.005f;
// Kept larger than kBodySkin: a body halted 0.005 short of a floor still lies within 0.01 and so
// stays a touching pair in detect.
constexpr float kContactSlop = 0.01f;
// Floor for box half extents and radii, so a collider scaled to zero still gives Bullet a shape
// with some size.
constexpr float kSmallest = 1e-4f;

btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 ours(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}

// Centre and rotation are left out on purpose: a change in those only needs a new transform, while
// a change in these makes place build a new Bullet shape.
bool sameDimensions(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius &&
           a.height == b.height && a.axis == b.axis;
}

std::unique_ptr<btConvexShape> makeShape(const ColliderShape& s) {
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        Vec3 h = s.halfExtents;
        return std::make_unique<btBoxShape>(
            btVector3(std::max(h.x, kSmallest), std::max(h.y, kSmallest), std::max(h.z, kSmallest)));
    }
    case ColliderShape::Kind::Sphere:
        return std::make_unique<btSphereShape>(std::max(s.radius, kSmallest));
    case ColliderShape::Kind::Capsule: {
        float radius = std::max(s.radius, kSmallest);
        // Bullet wants the length between the cap centres, while height runs end to end. Height 2
        // with radius 0.5 gives 1; height 0.5 with radius 0.5 would give -0.5 and is held at 0,
        // which leaves a sphere.
        float cylinder = std::max(s.height - 2 * radius, 0.0f);
        if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    }
    // Reached only by a kind outside the enum.
    return nullptr;
}

bool isMover(const Component& c) {
    return dynamic_cast<const Movable*>(&c) || dynamic_cast<const CharacterController*>(&c);
}

// The nearest mover wins, starting with the object itself and going up, and on one object the
// first in component order. Whether the mover is enabled is not asked here; lookUpMover weighs
// that for rigid bodies when it picks the group.
Component* findMover(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->transform().parent())
        for (auto& c : o->components())
            if (isMover(*c)) return c.get();
    return nullptr;
}

// Gone, or going at the end of this frame with its object or one above it.
bool destroyed(const Ref<Collider>& collider) {
    const Collider* c = collider.get();
    if (!c || c->isDestroyQueued()) return true;
    // The flag is read on every ancestor because a queued parent does not have to have marked its
    // children yet.
    for (const GameObject* o = &c->gameObject(); o; o = o->transform().parent())
        if (o->isDestroyQueued()) return true;
    return false;
}

// Gives the same key whichever way round the ids come: 7 and 3, or 3 and 7, both give 3 in the
// high half and 7 in the low half. Sorting by key therefore orders pairs by the smaller id, then
// by the larger.
uint64_t pairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

// Sends a reaction to every running component of the object, as it stood when the reactions began.
template <class F>
void toRunning(GameObject& object, F&& react) {
    // The receivers are copied out first because a reaction may add, remove or disable components
    // while the loop runs. Holding them as Ref lets the second loop notice one that has gone, and
    // each is asked again whether it is enabled just before its turn.
    std::vector<Ref<Component>> receivers;
    for (auto& c : object.components())
        if (c->isActiveAndEnabled()) receivers.emplace_back(c.get());
    for (auto& r : receivers)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) react(*c);
}

} // namespace

// All state behind PhysicsWorld. Bullet is given the addresses of several members, and the
// dispatcher and filter point back here, so an Impl must stay where it was built.
struct PhysicsWorld::Impl {
    // The slot's index is the collider's physicsEntry_ and the Bullet object's user index, so a
    // slot in use must not be moved to another index. Growing the vector does move the Entry
    // itself, so a reference to one does not outlive an add; the Bullet object and shape are held
    // by pointer and keep their addresses.
    struct Entry {
        Collider* collider = nullptr; // null: a free slot
        uint32_t id = 0;              // new on every registration; orders pairs and events
        std::unique_ptr<btCollisionObject> object;
        std::unique_ptr<btConvexShape> shape;
        // The shape as last handed to Bullet. Body moves, sweeps and separations take their centre
        // or rotation from here, not from the transform.
        ColliderShape placed;
        // The transform's change count at the last sync; an equal count lets sync skip the
        // placing.
        uint64_t changes = 0;
        bool synced = false;
        // The value of Impl::epoch when the mover was last looked up. It starts at 0 and Impl's at
        // 1, so a fresh entry counts as stale until lookUpMover has run.
        uint64_t epoch = 0;
        // The direct parent at the last lookup; a different one now means the mover may have
        // changed as well.
        GameObject* parent = nullptr;
        // Tells when the mover has been destroyed. The raw body and controller pointers below may
        // be followed only while this still resolves.
        Ref<Component> mover;
        const Component* moverIdentity = nullptr;  // compared by the broadphase filter
        Rigidbody* body = nullptr;                 // the mover when it is a rigid body
        CharacterController* controller = nullptr; // the mover when it is a character controller
        int group = 0;
        // The isTrigger and centre last seen, compared by sync because both are plain public
        // fields that can change without any call.
        bool trigger = false;
        Vec3 center;
    };

    // One touch of a pair. It names slots rather than colliders, so it is good only until a
    // collider is added or removed; raiseEnters turns it into Refs before any reaction runs.
    struct Contact {
        uint64_t key = 0;
        int a = -1, b = -1; // entries, a holding the smaller id
        Vec3 point;
        Vec3 normal; // from b towards a
        Vec3 velocityA, velocityB;
        bool trigger = false;
    };

    struct Body {
        Ref<Rigidbody> body;
        // As moveBodies last saw it. It starts false, so a body that is enabled and not kinematic
        // is noticed as a change in its first step.
        bool dynamic = false;
    };

    // Keeps pairs the groups allow, and never two colliders moved by the same body.
    struct PairFilter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
            const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
            if (!o0 || !o1) return true;
            // Past the cap a new pair waits until one of the two moves again.
            if (size_t(impl->broadphase.getOverlappingPairCache()->getNumOverlappingPairs()) >=
                kMaxContactPairs)
                return false;
            // Every object in the Bullet world has its user index set by add before it is
            // inserted, which is what makes this lookup valid.
            const Entry& e0 = impl->entries[size_t(o0->getUserIndex())];
            const Entry& e1 = impl->entries[size_t(o1->getUserIndex())];
            // Two entries without a mover both have null here and are not taken for one body. Only
            // the pointer values are compared.
            return !e0.moverIdentity || e0.moverIdentity != e1.moverIdentity;
        }
    };

    // Settles the pairs with a trigger that need no contact points before Bullet's narrow phase: a trigger
    // asks only whether it touches, and finding the depth of every hit box sunk into a crowd is most of a
    // crowded frame.
    struct Dispatcher : btCollisionDispatcher {
        using btCollisionDispatcher::btCollisionDispatcher;
        Impl* impl = nullptr;
        // The downcast holds because Impl installs this callback on its own Dispatcher alone. A
        // pair settled here gets no manifold, so detect has to read it from touchingTriggers.
        static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d,
                                 const btDispatcherInfo& info) {
            auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            Impl& impl = *static_cast<Dispatcher&>(d).impl;
            int i0 = o0->getUserIndex(), i1 = o1->getUserIndex();
            if (i0 >= 0 && i1 >= 0 && d.needsCollision(o0, o1) &&
                (impl.entries[size_t(i0)].collider->isTrigger ||
                 impl.entries[size_t(i1)].collider->isTrigger))
                if (std::optional<bool> touch = triggerTouch(*o0, *o1)) {
                    if (*touch) impl.touchingTriggers.emplace_back(i0, i1);
                    return;
                }
            defaultNearCallback(pair, d, info);
        }
    };

    explicit Impl(World& w) : world(w) {
        dispatcher.impl = this;
        dispatcher.setNearCallback(&Dispatcher::nearCallback);
        // Bullet stores these three addresses without owning them; their declaration order below
        // makes them outlive the collision world.
        collisionWorld = std::make_unique<btCollisionWorld>(&dispatcher, &broadphase, &configuration);
        // Bounding boxes are refreshed here only for what moved.
        collisionWorld->setForceUpdateAllAabbs(false);
        filter.impl = this;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    }
    // The entries are declared after collisionWorld and so are destroyed before it. Taking the
    // objects out first keeps the world from reaching through pointers to freed objects when its
    // own destructor runs.
    ~Impl() {
        for (Entry& e : entries)
            if (e.collider) collisionWorld->removeCollisionObject(e.object.get());
    }

    World& world;
    Vec3 gravity{0, -9.81f, 0};
    // Set by setGravity and not cleared again; sceneLoaded checks it.
    bool gravitySetWhileRunning = false;
    // Bullet's pools start small: filling its default ones (4,096 manifolds and pair algorithms) touched a
    // thousand pages, a tenth of a level's start. Past a pool Bullet takes from the heap, with the same
    // results.
    static btDefaultCollisionConstructionInfo smallPools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    // The order of these members matters: the dispatcher is built from the configuration and the
    // collision world from both and the broadphase, and destruction runs the other way round.
    btDefaultCollisionConfiguration configuration{smallPools()};
    Dispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    std::unique_ptr<btCollisionWorld> collisionWorld;
    PairFilter filter;

    std::vector<Entry> entries;
    // Slots given up by remove, taken again last in, first out.
    std::vector<int> freeEntries;
    uint32_t nextId = 1;
    // Raised when movers change anywhere. Each entry compares its own copy in sync, so one
    // increment makes all of them look up their mover again.
    uint64_t epoch = 1;
    std::vector<Body> bodies;
    // The keys of the pairs that touched in the last step. A pair found here again raises no new
    // enter.
    std::vector<uint64_t> previousPairs; // sorted
    // True only while moveBodies runs its bodies, so that sweeps and separations asked for from
    // outside are neither counted nor limited.
    bool movingBodies = false;
    size_t pairTests = 0; // by the bodies' moves in this step
    size_t lastStepPairTests = 0;
    size_t firstBody = 0; // where the bodies' turn starts, so a capped pile moves every body in turn
    // Filled first by the bodies' moves and then by detect, and emptied by raiseEnters.
    std::vector<Contact> contacts;
    std::vector<std::pair<int, int>> touchingTriggers;          // settled before the narrow phase, this step
    std::vector<std::pair<uint64_t, size_t>> order, spareOrder; // kept between steps, as their room is
    std::vector<uint32_t> digitCounts;
    std::vector<Contact> sortedContacts;

    // The contacts' keys with their places, in key order and, within a key, in the order recorded: a
    // stable sort by digits, whose passes are skipped where every key has the same digit (the ids are
    // small, so most of a key's digits are).
    void sortOrder() {
        constexpr int kBits = 8;
        constexpr uint64_t kMask = (uint64_t(1) << kBits) - 1;
        // Collects each bit in which some key differs from the first. Keys for the pairs (1,2) and
        // (1,3) differ only in the lowest bit, so one pass of the eight runs.
        uint64_t differing = 0;
        for (const auto& entry : order)
            differing |= entry.first ^ order.front().first;
        spareOrder.resize(order.size());
        for (int shift = 0; shift < 64; shift += kBits) {
            if (((differing >> shift) & kMask) == 0) continue;
            digitCounts.assign(size_t(1) << kBits, 0);
            for (const auto& entry : order)
                ++digitCounts[(entry.first >> shift) & kMask];
            // Turns the counts into first positions: counts 2, 0, 3 become 0, 2, 2, and start ends
            // at 5. The exchange hands back the old count while storing the running total.
            uint32_t start = 0;
            for (uint32_t& count : digitCounts)
                start += std::exchange(count, start);
            // Walking in the present order and moving each position on by one keeps equal digits
            // in order. The sort depends on that, since each later pass must preserve what the
            // earlier ones settled.
            for (const auto& entry : order)
                spareOrder[digitCounts[(entry.first >> shift) & kMask]++] = entry;
            // The result is back in order after each pass, so it does not matter how many passes
            // were skipped.
            order.swap(spareOrder);
        }
    }

    // Counts a pair test of a body's move; once the step's tests are spent, other falling bodies are
    // passed through (the level's colliders never are). Other queries are never limited.
    bool testPair(const Entry& other) {
        // Outside the bodies' moves the first condition ends the test before the counter is
        // touched.
        if (!movingBodies || ++pairTests <= kMaxPairTests) return true;
        return other.group != kDynamicSolid;
    }

    // Null for a collider that is not registered. The slot must also name this very collider, so
    // an index that belongs to another one is not accepted.
    Entry* entryOf(const Collider& c) {
        if (c.physicsEntry_ < 0) return nullptr;
        Entry& e = entries[size_t(c.physicsEntry_)];
        return e.collider == &c ? &e : nullptr;
    }

    // Caches the mover and derives the group from it, then puts the object back into Bullet only
    // if something the broadphase judges by has changed. When add calls it the group is still 0,
    // so it goes on to set group and activation but leaves the inserting to add.
    void lookUpMover(Entry& e) {
        GameObject& object = e.collider->gameObject();
        Component* mover = findMover(object);
        // Must be compared before moverIdentity is overwritten below.
        bool newMover = mover != e.moverIdentity;
        e.mover = Ref<Component>(mover);
        e.moverIdentity = mover;
        e.body = mover ? dynamic_cast<Rigidbody*>(mover) : nullptr;
        e.controller = mover ? dynamic_cast<CharacterController*>(mover) : nullptr;
        e.parent = object.transform().parent();
        e.epoch = epoch;
        e.trigger = e.collider->isTrigger;
        int group;
        // A character controller's own collider is grouped as a solid even when its isTrigger is
        // set.
        if (e.collider->isTrigger && !dynamic_cast<CharacterController*>(e.collider))
            group = mover ? kMovingTrigger : kStaticTrigger;
        else if (e.body && e.body->isActiveAndEnabled() && !e.body->isKinematic)
            group = kDynamicSolid;
        else
            group = mover ? kMovingSolid : kStaticSolid;
        // A new mover goes on even with the same group, because the pair filter compares movers
        // and the pairs already in the cache were judged by the old one.
        if (group == e.group && !newMover) return;
        bool inWorld = e.group != 0;
        // Bullet takes group and mask only when an object is added, so a change means removing and
        // adding again. That also drops the object's old pairs, which are then found anew.
        if (inWorld) collisionWorld->removeCollisionObject(e.object.get());
        e.group = group;
        // Static ones sleep, so Bullet never pairs them with each other.
        bool moving = group != kStaticSolid && group != kStaticTrigger;
        e.object->forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        if (inWorld) collisionWorld->addCollisionObject(e.object.get(), group, maskOf(group));
    }

    // Reads the collider's world shape now, whatever the change count says, and hands it to
    // Bullet. It leaves the fields sync compares alone, so an entry placed during a body's move is
    // placed once more by the next sync.
    void place(Entry& e) {
        ColliderShape shape = e.collider->worldShape();
        bool rebuild = !e.shape || !sameDimensions(shape, e.placed);
        e.placed = shape;
        e.object->setWorldTransform(btTransform(bt(shape.rotation), bt(shape.center)));
        // The object leaves the world before its shape is replaced, so that no cached pair is left
        // working on the freed shape. On the first call there is no shape yet, and add does the
        // inserting itself.
        if (rebuild) {
            bool inWorld = e.group != 0 && e.shape;
            if (inWorld) collisionWorld->removeCollisionObject(e.object.get());
            e.shape = makeShape(shape);
            e.object->setCollisionShape(e.shape.get());
            if (inWorld) collisionWorld->addCollisionObject(e.object.get(), e.group, maskOf(e.group));
        }
        // The world does not refresh boxes by itself, so without this call the broadphase would go
        // on using the old place. The handle is null until the object has been added.
        if (e.object->getBroadphaseHandle()) collisionWorld->updateSingleAabb(e.object.get());
    }

    // Brings one entry in step with its transform and its movers.
    void sync(Entry& e) {
        const Transform& t = e.collider->transform();
        // The mover is looked up again when movers changed somewhere, when this one was destroyed,
        // when the object got another parent, or when isTrigger was switched. This comes before
        // the early return below because none of them needs the transform to have moved.
        if (e.epoch != epoch || (e.moverIdentity && !e.mover) || e.parent != t.parent() ||
            e.trigger != e.collider->isTrigger)
            lookUpMover(e);
        uint64_t changes = t.changeCount();
        // Sizes set by code show once the object moves; a new centre shows at once.
        if (e.synced && changes == e.changes && e.center == e.collider->center) return;
        e.center = e.collider->center;
        e.changes = changes;
        e.synced = true;
        place(e);
    }

    void syncAll() {
        for (Entry& e : entries)
            if (e.collider) sync(e);
    }

    int add(Collider& c) {
        int index;
        if (!freeEntries.empty()) {
            index = freeEntries.back();
            freeEntries.pop_back();
        } else {
            index = int(entries.size());
            entries.emplace_back();
        }
        // Taken only now, since emplace_back above may have moved the entries.
        Entry& e = entries[size_t(index)];
        e = Entry{};
        e.collider = &c;
        // A reused slot still gets a fresh id, so a pair with the slot's former collider in
        // previousPairs is not mistaken for a pair with this one.
        e.id = nextId++;
        e.object = std::make_unique<btCollisionObject>();
        e.object->setUserIndex(index);
        c.physicsEntry_ = index;
        // Both calls must come before addCollisionObject: the first decides the group and mask,
        // the second builds the shape the bounding box is made from.
        lookUpMover(e);
        place(e);
        // Records what was just placed, so the next sync does not place it again.
        e.center = c.center;
        e.changes = c.transform().changeCount();
        e.synced = true;
        collisionWorld->addCollisionObject(e.object.get(), e.group, maskOf(e.group));
        return index;
    }

    void remove(Collider& c) {
        Entry* e = entryOf(c);
        if (!e) return;
        // Must come before the entry is reset, which frees the Bullet object and its shape.
        collisionWorld->removeCollisionObject(e->object.get());
        int index = c.physicsEntry_;
        *e = Entry{};
        c.physicsEntry_ = -1;
        freeEntries.push_back(index);
    }

    Vec3 velocityOf(const Entry& e) const {
        // A destroyed mover gives zero, and this test must stay ahead of the raw pointers below.
        // Movers that are neither bodies nor controllers also count as standing still.
        if (!e.mover.get()) return {};
        if (e.body) return e.body->velocity;
        if (e.controller) return e.controller->velocity();
        return {};
    }

    // ---- queries --------------------------------------------------------------------------------------

    struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
        // Keeps references to the entry and both transforms, so they must outlive the callback;
        // sweep holds them as locals.
        SweepCallback(Impl& impl, const Entry& self, const btTransform& from, const btTransform& to)
            : ClosestConvexResultCallback(from.getOrigin(), to.getOrigin()), impl(impl), self(self),
              from(from), to(to) {
            m_collisionFilterGroup = kQuery;
            m_collisionFilterMask = kEveryGroup;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const Entry& other = impl.entries[size_t(o->getUserIndex())];
            // Runs ahead of the exclusions below, so a candidate that is then left out, such as a
            // trigger or the body's own collider, has used up a test as well.
            if (!impl.testPair(other)) return false;
            if (&other == &self || other.group == kStaticTrigger || other.group == kMovingTrigger)
                return false;
            // Colliders under the same mover travel together and must not block each other.
            if (self.moverIdentity && other.moverIdentity == self.moverIdentity) return false;
            // Bullet would find nothing either; its time-of-impact search is the dearest part of a sweep.
            return !sweepClearlyMisses(*self.shape, from, to, *o);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                 bool normalInWorldSpace) override {
            btVector3 normal =
                normalInWorldSpace
                    ? result.m_hitNormalLocal
                    : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
            // A surface touched at the start and left behind, or only grazed, does not stop the move.
            if (normal.dot(m_convexToWorld - m_convexFromWorld) >= 0) return 1;
            return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
        }
        Impl& impl;
        const Entry& self;
        const btTransform& from;
        const btTransform& to;
    };

    // Sweeps the entry's shape, with its last placed rotation, from a given world centre along
    // offset and returns the nearest blocking hit. Nothing is moved, and a move too short to have
    // a direction gives no hit.
    std::optional<RaycastHit> sweep(const Entry& e, Vec3 from, Vec3 offset) {
        float length = offset.magnitude();
        if (length < 1e-7f || !e.shape) return std::nullopt;
        btQuaternion rotation = bt(e.placed.rotation);
        btTransform start(rotation, bt(from)), end(rotation, bt(from + offset));
        SweepCallback callback(*this, e, start, end);
        collisionWorld->convexSweepTest(e.shape.get(), start, end, callback);
        if (!callback.hasHit()) return std::nullopt;
        const Entry& other = entries[size_t(callback.m_hitCollisionObject->getUserIndex())];
        RaycastHit hit;
        hit.collider = Ref<Collider>(other.collider);
        hit.point = ours(callback.m_hitPointWorld);
        Vec3 normal = ours(callback.m_hitNormalWorld).normalized();
        // Guarantees a normal that faces against the move; moveBody relies on this when it takes
        // out the speed into the surface.
        if (dot(normal, offset) > 0) normal = -normal;
        hit.normal = normal;
        // The fraction is a share of the sweep: 0.25 of a sweep 2 long is a distance of 0.5.
        hit.distance = callback.m_closestHitFraction * length;
        return hit;
    }

    struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
        PenetrationCallback(Impl& impl, const Entry& self, const btCollisionObject& probe)
            : impl(impl), self(self), probe(probe) {
            m_collisionFilterGroup = kQuery;
            m_collisionFilterMask = kEveryGroup;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ContactResultCallback::needsCollision(proxy)) return false;
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // The probe itself and anything else without a slot carry a negative index and must
            // not reach the entry lookup below.
            if (o == &probe || o->getUserIndex() < 0) return false;
            const Entry& other = impl.entries[size_t(o->getUserIndex())];
            if (!impl.testPair(other)) return false;
            if (&other == &self || other.group == kStaticTrigger || other.group == kMovingTrigger)
                return false;
            return !self.moverIdentity || other.moverIdentity != self.moverIdentity;
        }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // Bullet gives overlap as a negative distance; points that are merely near are
            // ignored.
            float depth = -point.getDistance();
            if (depth <= 0) return 0;
            // The normal points from the second object to the first.
            Vec3 normal = ours(point.m_normalWorldOnB);
            // Bullet may pass the probe as either object; after this the normal points towards the
            // probe, which is the way out.
            if (w0->getCollisionObject() != &probe) normal = -normal;
            // Adds only what the push still lacks along this normal. Two floor points 0.1 and 0.2
            // deep give a push of 0.1 and then 0.1 more, 0.2 in all, where a plain sum would give
            // 0.3 and throw the shape off the floor.
            float along = dot(push, normal);
            if (along < depth) push += normal * (depth - along);
            return 0;
        }
        Impl& impl;
        const Entry& self;
        const btCollisionObject& probe;
        Vec3 push;
    };

    // Returns how far the shape would have to shift to leave the solids it overlaps at the given
    // centre, or zero if it overlaps none. A temporary probe borrows the entry's shape, so the
    // registered object stays where it is.
    Vec3 separation(const Entry& e, Vec3 at) {
        if (!e.shape) return {};
        btCollisionObject probe;
        probe.setCollisionShape(e.shape.get());
        probe.setWorldTransform(btTransform(bt(e.placed.rotation), bt(at)));
        probe.setUserIndex(-1);
        PenetrationCallback callback(*this, e, probe);
        collisionWorld->contactTest(&probe, callback);
        return callback.push;
    }

    // ---- rigid bodies ---------------------------------------------------------------------------------

    // Velocities are taken at the touch, before a landing stops the body.
    void recordContact(const Entry& mine, const Entry& other, Vec3 point, Vec3 normalTowardsMine,
                       Vec3 myVelocity) {
        Contact c;
        c.key = pairKey(mine.id, other.id);
        // Puts the smaller id in a. With mine 9 and other 4, the other becomes a, the velocities
        // change places and the normal is turned so that it still points from b towards a.
        bool mineFirst = mine.id < other.id;
        c.a = mine.collider->physicsEntry_;
        c.b = other.collider->physicsEntry_;
        c.normal = normalTowardsMine;
        c.velocityA = myVelocity;
        c.velocityB = velocityOf(other);
        if (!mineFirst) {
            std::swap(c.a, c.b);
            std::swap(c.velocityA, c.velocityB);
            c.normal = -c.normal;
        }
        c.point = point;
        contacts.push_back(c);
    }

    // Applies gravity and drag, pushes the body out of overlaps, then moves it in at most three
    // passes, sliding along whatever each pass hits. Each hit is recorded as a contact. What is
    // left of the move after the third pass is dropped.
    void moveBody(Rigidbody& body, const std::vector<int>& solids, double delta) {
        float dt = float(delta);
        if (body.useGravity) body.velocity += gravity * dt;
        // Dividing keeps the factor between 0 and 1 for any positive drag, so drag slows a body
        // but cannot turn it round: drag 1 over 0.02 s gives 1 / 1.02, about 0.98.
        if (body.drag > 0) body.velocity *= 1.0f / (1.0f + body.drag * dt);
        Transform& t = body.transform();
        auto shift = [&](Vec3 by) {
            if (by.sqrMagnitude() <= 0) return;
            t.setPosition(t.position() + by);
            // The solids must follow at once, since the next separation or sweep reads their
            // placed centre. Triggers on the body wait for the syncAll at the end of moveBodies.
            for (int i : solids)
                place(entries[size_t(i)]);
        };
        // Pushed out first of whatever moved into it.
        for (int i : solids) {
            const Entry& e = entries[size_t(i)];
            shift(separation(e, e.placed.center));
        }
        Vec3 remaining = body.velocity * dt;
        for (int pass = 0; pass < 3 && !solids.empty(); ++pass) {
            float length = remaining.magnitude();
            // A body at rest still feels for what it rests on.
            Vec3 direction = length > 1e-7f    ? remaining / length
                             : body.useGravity ? gravity.normalized()
                                               : Vec3::zero();
            // Without speed and without a pull there is nothing to feel for, and the body stays
            // put.
            if (direction.sqrMagnitude() == 0) return;
            // Looks a little past the move, so a body at rest keeps touching what it rests on.
            Vec3 probe = direction * (length + 2 * kBodySkin);
            std::optional<RaycastHit> nearest;
            int from = -1;
            // A body may have several solids; the one that hits first limits the move of all.
            for (int i : solids) {
                const Entry& e = entries[size_t(i)];
                auto hit = sweep(e, e.placed.center, probe);
                if (hit && (!nearest || hit->distance < nearest->distance)) {
                    nearest = hit;
                    from = i;
                }
            }
            if (!nearest) {
                shift(remaining);
                return;
            }
            const Entry& other = entries[size_t(nearest->collider->physicsEntry_)];
            // Comes before the velocity is changed below, so the contact carries the speed of
            // impact.
            recordContact(entries[size_t(from)], other, nearest->point, nearest->normal, body.velocity);
            // Stops one skin short of the hit. With a length of 0.1 a hit at 0.05 gives 0.045, a
            // hit at 0.108 found by the longer probe gives the full 0.1, and a hit nearer than the
            // skin gives 0 and not a step backwards.
            float travel = std::clamp(nearest->distance - kBodySkin, 0.0f, length);
            shift(direction * travel);
            Vec3 n = nearest->normal;
            float into = dot(body.velocity, n);
            // Removes only the part going into the surface: velocity (2, -5, 0) on a floor with
            // normal (0, 1, 0) becomes (2, 0, 0). A body already leaving the surface keeps its
            // speed.
            if (into < 0) body.velocity -= n * into;
            // The unused part of the move, flattened onto the surface, becomes the next pass's
            // move. A body at rest has nothing left and ends here.
            Vec3 left = direction * (length - travel);
            left -= n * dot(left, n);
            if (left.sqrMagnitude() < 1e-12f) return;
            remaining = left;
        }
        // A body without solids has nothing to sweep, so it moves freely and records no contact.
        if (solids.empty()) shift(remaining);
    }

    // Gives every dynamic body its move for the step, as far as the pair tests allow, and leaves
    // all entries synced.
    void moveBodies(double delta) {
        std::unordered_map<const Component*, std::vector<int>> solidsOf;
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            if (e.collider && e.group == kDynamicSolid) solidsOf[e.body].push_back(int(i));
        }
        bool changed = false;
        for (Body& b : bodies) {
            Rigidbody* body = b.body.get();
            if (!body) continue;
            // Enabling a body or switching isKinematic may come without a call to moversChanged,
            // so it is looked for here each step.
            bool dynamic = body->isActiveAndEnabled() && !body->isKinematic;
            if (dynamic != b.dynamic) {
                b.dynamic = dynamic;
                changed = true;
            }
        }
        // The groups depend on these flags, so the entries are regrouped and solidsOf is built
        // again by starting over. The second call finds each flag up to date and does not recurse
        // further.
        if (changed) {
            ++epoch;
            syncAll();
            return moveBodies(delta);
        }
        pairTests = 0;
        movingBodies = true;
        bool moved = false;
        for (size_t turn = 0; turn < bodies.size(); ++turn) {
            // Wraps round the list: with five bodies and firstBody 3 the turns go 3, 4, 0, 1, 2.
            // The remainder also covers a list that has become shorter since firstBody was set.
            size_t i = (firstBody + turn) % bodies.size();
            Rigidbody* body = bodies[i].body.get();
            if (!body || !bodies[i].dynamic) continue;
            // Out of pair tests: the bodies left hold still this step and go first in the next.
            if (moved && pairTests >= kMaxPairTests) {
                firstBody = i;
                break;
            }
            moved = true;
            static const std::vector<int> none;
            auto it = solidsOf.find(body);
            moveBody(*body, it != solidsOf.end() ? it->second : none, delta);
        }
        movingBodies = false;
        // Triggers and solids carried by the bodies follow them; with none moved, all stands as synced.
        if (moved) syncAll();
    }

    // ---- events ---------------------------------------------------------------------------------------

    void detect() {
        // Manifolds outlive a step and would carry old points over; cleared, they hold only what
        // this step's dispatch finds.
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
            dispatcher.getManifoldByIndexInternal(i)->clearManifold();
        collisionWorld->computeOverlappingPairs();
        // Must come before the dispatch, whose near callback fills the list.
        touchingTriggers.clear();
        dispatcher.dispatchAllCollisionPairs(broadphase.getOverlappingPairCache(),
                                             collisionWorld->getDispatchInfo(), &dispatcher);
        // A trigger pair counts when at least one side has a mover, a pair of solids only when one
        // side is a dynamic body.
        auto counts = [](const Entry& a, const Entry& b, bool trigger) {
            return trigger
                       ? a.group == kMovingTrigger || b.group == kMovingTrigger || a.group == kMovingSolid ||
                             b.group == kMovingSolid || a.group == kDynamicSolid || b.group == kDynamicSolid
                       : a.group == kDynamicSolid || b.group == kDynamicSolid;
        };
        // A trigger's enter needs no point: the pair alone is recorded.
        for (auto [ia, ib] : touchingTriggers) {
            const Entry& a = entries[size_t(ia)];
            const Entry& b = entries[size_t(ib)];
            if (!counts(a, b, true)) continue;
            // Every contact goes through recordContact so that the key and the order of the two
            // sides come out the same however the pair was found.
            recordContact(a, b, {}, {}, velocityOf(a));
            contacts.back().trigger = true;
        }
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            int ia = m->getBody0()->getUserIndex(), ib = m->getBody1()->getUserIndex();
            if (ia < 0 || ib < 0) continue;
            const Entry& a = entries[size_t(ia)];
            const Entry& b = entries[size_t(ib)];
            bool trigger = a.collider->isTrigger || b.collider->isTrigger;
            if (!counts(a, b, trigger)) continue;
            // A trigger must truly be touched; solids may be up to 0.01 apart, because a falling
            // body stops a skin's width before the surface.
            float reach = trigger ? 0.0f : kContactSlop;
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                if (p.getDistance() > reach) continue;
                // The normal points from body1 towards body0.
                recordContact(a, b, ours(p.getPositionWorldOnB()), ours(p.m_normalWorldOnB), velocityOf(a));
                contacts.back().trigger = trigger;
                // One point within reach is enough to tell that the pair touches.
                break;
            }
        }
        // The contacts recorded by the bodies' moves carry no trigger flag yet, so it is set here
        // for the whole list from the colliders themselves.
        for (Contact& c : contacts) {
            const Entry& a = entries[size_t(c.a)];
            const Entry& b = entries[size_t(c.b)];
            c.trigger = a.collider->isTrigger || b.collider->isTrigger;
        }
    }

    // Sorts and thins the step's contacts, compares them with the last step's pairs and reacts to
    // the new ones only. Leaving a touch raises nothing, but the pair can enter again later.
    void raiseEnters() {
        // In pair order, the first recorded of each pair kept: the keys are sorted with their places, not
        // the contacts themselves.
        order.clear();
        for (size_t i = 0; i < contacts.size(); ++i)
            order.emplace_back(contacts[i].key, i);
        if (!order.empty()) sortOrder();
        sortedContacts.clear();
        // The first contact of a pair wins, and the bodies' moves record before detect does. The
        // contact that is kept is therefore the one with the speed before the landing.
        for (auto [key, i] : order)
            if (sortedContacts.empty() || sortedContacts.back().key != key)
                sortedContacts.push_back(contacts[i]);
        // Trades the two buffers, so both keep their room for the next step.
        contacts.swap(sortedContacts);
        std::vector<uint64_t> current;
        current.reserve(contacts.size());
        for (const Contact& c : contacts)
            current.push_back(c.key);

        // Holds Refs and not slots, because a reaction may remove a collider and its slot may be
        // given to another.
        struct Enter {
            Ref<Collider> a, b;
            Vec3 point, normal, velocityA, velocityB;
            bool trigger = false;
        };
        std::vector<Enter> enters;
        // Both lists are sorted, so one walk through them is enough. With 5 and 9 before and 5 and
        // 7 now, 5 is skipped as still touching, 7 is an enter, and 9 has simply ended.
        auto old = previousPairs.begin();
        for (const Contact& c : contacts) {
            while (old != previousPairs.end() && *old < c.key)
                ++old;
            if (old != previousPairs.end() && *old == c.key) continue;
            const Entry& a = entries[size_t(c.a)];
            const Entry& b = entries[size_t(c.b)];
            enters.push_back({Ref<Collider>(a.collider), Ref<Collider>(b.collider), c.point, c.normal,
                              c.velocityA, c.velocityB, c.trigger});
        }
        // Stored and cleared before the first reaction, so colliders added or removed by reactions
        // find no contacts left that name slots.
        previousPairs = std::move(current);
        contacts.clear();

        // Every enter of the step was collected above, so both parties hear of it whatever the first one's
        // reaction switches off; only a party destroyed before its turn is left out.
        for (const Enter& enter : enters) {
            if (enter.trigger) {
                // The receiver must not be on its way out, while the other collider only has to
                // exist still, since it is passed by reference.
                if (!destroyed(enter.a) && enter.b)
                    toRunning(enter.a->gameObject(), [&](Component& c) { c.OnTriggerEnter(*enter.b); });
                if (!destroyed(enter.b) && enter.a)
                    toRunning(enter.b->gameObject(), [&](Component& c) { c.OnTriggerEnter(*enter.a); });
            } else {
                // Each side gets the contact from its own view: the normal points towards the
                // receiver and the velocity is the receiver's minus the other's, so both change
                // sign between the two. The collider inside may have gone by the second side's
                // turn, which its Ref shows.
                Collision onA{enter.b, enter.point, enter.normal, enter.velocityA - enter.velocityB};
                Collision onB{enter.a, enter.point, -enter.normal, enter.velocityB - enter.velocityA};
                if (!destroyed(enter.a))
                    toRunning(enter.a->gameObject(), [&](Component& c) { c.OnCollisionEnter(onA); });
                if (!destroyed(enter.b))
                    toRunning(enter.b->gameObject(), [&](Component& c) { c.OnCollisionEnter(onB); });
            }
        }
    }
};

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {
    // Takes gravity from the settings the world has now, so the service is ready even if no scene
    // is loaded after it was created.
    sceneLoaded(world.sceneSettings());
}

// Defined here because the unique_ptr can only destroy Impl where its full type is known.
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(Vec3 gravity) {
    impl_->gravity = gravity;
    impl_->gravitySetWhileRunning = true;
}

// A scene without gravity goes back to the default, not to the previous scene's value. A malformed
// value is logged and the default is used as well.
void PhysicsWorld::sceneLoaded(const nlohmann::ordered_json& settings) {
    Vec3 gravity{0, -9.81f, 0};
    if (auto it = settings.find("gravity"); it != settings.end()) {
        const auto& g = *it;
        if (g.is_array() && g.size() == 3 && g[0].is_number() && g[1].is_number() && g[2].is_number())
            gravity = {g[0].get<float>(), g[1].get<float>(), g[2].get<float>()};
        else
            impl_->world.log().error("scene settings: gravity must be [x, y, z], got " + g.dump());
    }
    // Once code has set gravity it is the run's, not the scene's: an arrow's flight sets it for good.
    if (!impl_->gravitySetWhileRunning) impl_->gravity = gravity;
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                QueryTriggers triggers, QueryMovers movers) {
    Vec3 unit = direction.normalized();
    // Written as a negation so that a NaN distance is turned away along with zero and negative
    // ones.
    if (unit.sqrMagnitude() == 0 || !(maxDistance > 0)) return std::nullopt;
    // Makes the ray see colliders where their transforms are now, even between steps.
    impl_->syncAll();
    // Keeps the end point finite when the caller passes infinity.
    float length = std::min(maxDistance, kFarAway);
    btVector3 from = bt(origin), to = bt(origin + unit * length);

    int skipped = 0;
    if (triggers == QueryTriggers::Ignore) skipped |= kStaticTrigger | kMovingTrigger;
    // Ignoring movers leaves out their triggers too, even when triggers are asked for.
    if (movers == QueryMovers::Ignore) skipped |= kMovingSolid | kMovingTrigger | kDynamicSolid;
    struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
        RayCallback(const btVector3& f, const btVector3& t, int skipped)
            : ClosestRayResultCallback(f, t), skipped(skipped) {
            m_collisionFilterGroup = kQuery;
            m_collisionFilterMask = kEveryGroup;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
            return !(proxy->m_collisionFilterGroup & skipped);
        }
        int skipped;
    } callback(from, to, skipped);
    impl_->collisionWorld->rayTest(from, to, callback);
    if (!callback.hasHit()) return std::nullopt;
    RaycastHit hit;
    hit.collider = Ref<Collider>(impl_->entries[size_t(callback.m_collisionObject->getUserIndex())].collider);
    hit.point = ours(callback.m_hitPointWorld);
    hit.normal = ours(callback.m_hitNormalWorld).normalized();
    // The fraction applies to the capped length, not to the maxDistance passed in.
    hit.distance = callback.m_closestHitFraction * length;
    return hit;
}

// Returns each collider the sphere touches once, in order of registration and not of distance.
std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, QueryTriggers triggers) {
    impl_->syncAll();
    btSphereShape shape(std::max(radius, kSmallest));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    probe.setUserIndex(-1);

    struct OverlapCallback : btCollisionWorld::ContactResultCallback {
        OverlapCallback(const btCollisionObject& probe, bool skipTriggers)
            : probe(probe), skipTriggers(skipTriggers) {
            m_collisionFilterGroup = kQuery;
            m_collisionFilterMask = kEveryGroup;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ContactResultCallback::needsCollision(proxy)) return false;
            return !skipTriggers || !(proxy->m_collisionFilterGroup & (kStaticTrigger | kMovingTrigger));
        }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            // Bullet also reports points that are only near; those with a gap are not overlaps.
            if (point.getDistance() > 0) return 0;
            const btCollisionObject* other =
                w0->getCollisionObject() == &probe ? w1->getCollisionObject() : w0->getCollisionObject();
            // An object may report several points and so appear here several times.
            found.push_back(other->getUserIndex());
            return 0;
        }
        const btCollisionObject& probe;
        bool skipTriggers;
        std::vector<int> found;
    } callback(probe, triggers == QueryTriggers::Ignore);
    impl_->collisionWorld->contactTest(&probe, callback);

    std::vector<const Impl::Entry*> hits;
    for (int index : callback.found)
        hits.push_back(&impl_->entries[size_t(index)]);
    // Sorting by id puts repeats side by side, as unique needs, and makes the order independent of
    // Bullet's.
    std::sort(hits.begin(), hits.end(), [](auto* x, auto* y) { return x->id < y->id; });
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    std::vector<Collider*> colliders;
    for (auto* e : hits)
        colliders.push_back(e->collider);
    return colliders;
}

// Works on the colliders as last synced and, unlike raycast, does not sync first; moved brings a
// single collider up to date. A collider that is not registered gives no hit.
std::optional<RaycastHit> PhysicsWorld::sweep(const Collider& collider, Vec3 fromCenter, Vec3 offset) {
    const Impl::Entry* e = impl_->entryOf(collider);
    if (!e) return std::nullopt;
    return impl_->sweep(*e, fromCenter, offset);
}

// Also works on the last synced state. Zero can mean either that nothing overlaps or that the
// collider is not registered.
Vec3 PhysicsWorld::separation(const Collider& collider, Vec3 atCenter) {
    const Impl::Entry* e = impl_->entryOf(collider);
    if (!e) return {};
    return impl_->separation(*e, atCenter);
}

void PhysicsWorld::add(Collider& collider) {
    // A second add of the same collider is ignored, so it keeps its slot and its id.
    if (!impl_->entryOf(collider)) impl_->add(collider);
}

void PhysicsWorld::remove(Collider& collider) {
    impl_->remove(collider);
}

void PhysicsWorld::add(Rigidbody& body) {
    Ref<Rigidbody> ref(&body);
    for (auto& b : impl_->bodies)
        if (b.body == ref) return;
    // Starts as not dynamic; the next moveBodies finds out its real state and regroups its
    // colliders.
    impl_->bodies.push_back({ref, false});
    moversChanged();
}

void PhysicsWorld::remove(Rigidbody& body) {
    Ref<Rigidbody> ref(&body);
    auto& list = impl_->bodies;
    // Also clears out entries whose body has already been destroyed.
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& b) { return b.body == ref || !b.body; }),
               list.end());
    moversChanged();
}

void PhysicsWorld::addCounts(EngineCounts& counts) const {
    // Free slots stay in the list with a null collider and are not counted.
    for (const auto& entry : impl_->entries)
        counts.physicsBodies += entry.collider ? 1 : 0;
    counts.physicsBodies += impl_->bodies.size();
}

// Brings one collider up to date at once, for callers that sweep or separate it again before the
// next step.
void PhysicsWorld::moved(Collider& collider) {
    if (Impl::Entry* e = impl_->entryOf(collider)) impl_->sync(*e);
}

// Looks nothing up by itself, so many changes in a row cost one lookup per entry at the next sync.
void PhysicsWorld::moversChanged() {
    ++impl_->epoch;
}

void PhysicsWorld::physicsStep(double delta) {
    // Comes first so that the bodies meet everything where its transform has put it since the last
    // step.
    impl_->syncAll();
    impl_->moveBodies(delta);
    impl_->detect();
    // Read after the moves and before the reactions. pairTests is reset only by the next
    // moveBodies.
    impl_->lastStepPairTests = impl_->pairTests;
    // Measures until the end of the function, which is just the raising of the enters.
    Profiler::Scope measure(impl_->world.profiler(), Profiler::Phase::Reactions);
    impl_->raiseEnters();
}

size_t PhysicsWorld::lastStepPairTests() const {
    return impl_->lastStepPairTests;
}

// Counts pairs whose bounding boxes overlap in the broadphase, the number the filter holds against
// kMaxContactPairs; not all of them really touch.
size_t PhysicsWorld::contactPairs() const {
    return size_t(impl_->broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
}

} // namespace steppe
