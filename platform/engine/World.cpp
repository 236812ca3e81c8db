/*
 * Runs a game world frame by frame: it holds objects in numbered slots, takes their components
 * through waking, starting, updating and removal, and runs delayed calls and coroutines against
 * scaled time. step() drives the phases in a fixed order, while calls made in between mostly set
 * flags and fill queues for a later phase. A component passes from wakeComponent to the start
 * queue, through runStarts into the joining list, and joinUpdates merges it into the sorted pass
 * lists. Removal is also staged: destroy() queues, processDestroys runs the callbacks, and
 * sweepRemoved frees the memory once nothing is iterating.
 */
#include "platform/engine/World.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/Profiler.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneManager.h"

#include <algorithm>
#include <map>

namespace steppe {

namespace {
// Scaled times are sums of frame steps; a due time counts as reached within this margin.
constexpr double kTimeEpsilon = 1e-9;

// Owns the object. The generation goes up each time the slot is emptied, so an id handed out for
// an earlier occupant no longer matches.
struct ObjectSlot {
    std::unique_ptr<GameObject> object;
    uint32_t generation = 1;
};

// Points at a component without owning it; the owner is the game object's component list, or
// removedComponents_ after a removal.
struct ComponentSlot {
    Component* component = nullptr;
    uint32_t generation = 1;
};

// A scheduled call. It stays live from invoke() until its node is popped for the last time; a
// cancelled call keeps its slot until then, because the queued node still refers to the slot by
// number.
struct Invocation {
    Ref<Component> target;
    const MethodInfo* method = nullptr;
    double base = 0; // due time of the first run
    double rate = 0; // 0: runs once
    uint64_t runs = 0;
    uint64_t seq = 0;
    bool cancelled = false;
    bool live = false;
};

// A heap node: small, so the queue of a thousand repeating calls stays cheap to reorder.
struct DueCall {
    double due;
    uint64_t seq;
    uint32_t slot;
};

// Queue order, kept sorted so the next due call is at the back: latest due first, then the latest scheduled.
struct LaterFirst {
    bool operator()(const DueCall& a, const DueCall& b) const {
        if (a.due != b.due) return a.due > b.due;
        return a.seq > b.seq;
    }
};

// A suspended coroutine owned by this entry. A null handle marks a routine that has ended but
// whose entry has not been swept yet; seq identifies the entry when the vector moves or grows.
struct RoutineEntry {
    Ref<Component> owner;
    Routine::Handle handle;
    uint64_t seq = 0;
};

// One of the two refs is set, depending on which destroy() overload made the entry. The due time
// is in scaled time.
struct DelayedDestroy {
    double due = 0;
    ObjectRef object;
    Ref<Component> component;
};

// A start queue entry together with its sort key, read once before any Start runs.
struct PendingStart {
    uint64_t creationOrder;
    size_t index;
    Ref<Component> component;
};
} // namespace

// The world's bookkeeping. Pass lists, tag lists and the order list hold bare pointers, so an
// object or component must leave them before its memory is freed; the queues that outlive a
// callback hold refs and check them on use.
struct World::Impl {
    std::vector<ObjectSlot> objectSlots{1}; // slot 0 stays empty so a default handle never resolves
    std::vector<uint32_t> freeObjectSlots;
    std::vector<ComponentSlot> componentSlots{1};
    std::vector<uint32_t> freeComponentSlots;
    std::vector<GameObject*> order;
    // Every held object by tag, in creation order like `order`; finds skip the inactive ones, so an object
    // switched off and on again keeps its place.
    std::map<std::string, std::vector<GameObject*>, std::less<>> tagged;
    // Grows by one per registered object and is not reused, so it orders objects by age even when
    // their slots are recycled.
    uint64_t nextCreation = 1;

    // Work queues. The start queue is emptied by runStarts, the two destroy queues by
    // processDestroys, and delayed destroys move into the destroy queues when their time comes.
    std::vector<Ref<Component>> startQueue;
    std::vector<ObjectRef> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
    std::vector<DelayedDestroy> delayedDestroys;

    std::vector<Invocation> calls; // slots, reused
    std::vector<uint32_t> freeCalls;
    std::vector<DueCall> dueCalls;  // sorted by LaterFirst: the next call is at the back
    std::vector<DueCall> heldCalls; // scheduled during the call phase: not before the next one
    bool inInvokePhase = false;
    uint64_t nextSeq = 1;

    // Running, started components in frame order, one list a pass; a type that keeps the empty Update (or
    // LateUpdate) is left out of that pass. Null where one left this frame; each keeps its frame order
    // beside it, so one that leaves is found by halving, holes and all.
    struct Running {
        Component* component = nullptr;
        uint64_t order = 0;
    };
    std::vector<Running> updateList;
    std::vector<Running> lateUpdateList;
    // Started, running components waiting for the next joinUpdates. The pointers stay valid
    // because sleepComponent takes a component out of here before it can be removed.
    std::vector<Component*> joining;

    std::vector<RoutineEntry> routines;
    uint64_t nextRoutineSeq = 1;

    // Kept in ascending priority by addService, which is therefore the order in which services run
    // in every phase.
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldService>>> services;
    Json sceneSettings = Json::object();
    std::filesystem::path sceneFile;
    std::vector<std::pair<std::string, ObjectRef>> templates;

    template <class F>
    void forEachService(F&& f) {
        // Services may be created while others run; index so none is skipped.
        for (size_t i = 0; i < services.size(); ++i)
            f(*services[i].second);
    }
};

World::World(WorldOptions options)
    : options_(std::move(options)), random_(options_.seed), impl_(std::make_unique<Impl>()),
      scenes_(std::make_unique<SceneManager>(*this)) {
    trace_.setClock(&time_);
}

World::~World() {
    // Behaviours may reach services and other objects in OnDestroy; end them while all is standing.
    for (GameObject* o : impl_->order)
        for (auto& c : o->components_)
            if (c->running_) {
                // Cleared before the callback, so an OnDisable that switches its own component off
                // finds it already stopped and does not run twice.
                c->running_ = false;
                c->OnDisable();
            }
    for (auto& r : impl_->routines)
        r.handle.destroy();
    impl_->routines.clear();
    // Objects are released while the services still exist; the services go after them.
    for (auto& slot : impl_->objectSlots)
        slot.object.reset();
    impl_->services.clear();
}

const std::vector<GameObject*>& World::objects() const {
    return impl_->order;
}
const nlohmann::ordered_json& World::sceneSettings() const {
    return impl_->sceneSettings;
}

const std::filesystem::path& World::sceneFile() const {
    return impl_->sceneFile;
}

// Resolves an id to its object, or null for a default, out-of-range or outdated id. For example,
// id {5, 1} stops resolving when its object is removed and slot 5 moves to generation 2, and it
// stays dead when a new object takes the slot as {5, 2}.
GameObject* World::objectAt(SlotId id) const {
    if (id.index == 0 || id.index >= impl_->objectSlots.size()) return nullptr;
    const ObjectSlot& slot = impl_->objectSlots[id.index];
    return slot.generation == id.generation ? slot.object.get() : nullptr;
}

Component* World::componentAt(SlotId id) const {
    if (id.index == 0 || id.index >= impl_->componentSlots.size()) return nullptr;
    const ComponentSlot& slot = impl_->componentSlots[id.index];
    return slot.generation == id.generation ? slot.component : nullptr;
}

WorldService* World::findService(std::type_index type) const {
    for (auto& [t, s] : impl_->services)
        if (t == type) return s.get();
    return nullptr;
}

void World::addService(std::type_index type, std::unique_ptr<WorldService> service) {
    // Read before the pointer is moved into the list. The service goes in front of the first one
    // with a higher priority: with 0, 10, 20 present, another 10 lands between 10 and 20, so equal
    // priorities keep the order in which they were added.
    int priority = service->priority();
    auto at = std::find_if(impl_->services.begin(), impl_->services.end(),
                           [&](auto& entry) { return entry.second->priority() > priority; });
    impl_->services.insert(at, {type, std::move(service)});
}

// The profiler is not owned and must stay alive until it is replaced. With null, delayed calls,
// routines and the update passes run without reading the clock.
void World::setProfiler(Profiler* profiler) {
    profiler_ = profiler;
    trace_.setProfiler(profiler);
}

// A negative scale becomes 0, which stops scaled time while frames go on. Setting the current
// value again writes no trace line, and the new scale first shows in deltaTime at the next step().
void World::setTimeScale(double scale) {
    scale = std::max(0.0, scale);
    if (scale == time_.timeScale) return;
    time_.timeScale = scale;
    trace_.write("timescale", {{"value", scale}});
}

// ---- lifecycle --------------------------------------------------------------------------------------------

void World::wakeComponent(Component& c) {
    // Brings a component as far as its state allows: Awake once in its life, even when it is
    // disabled, then OnEnable if it may run. It is harmless to call again, since each stage is
    // guarded by its own flag.
    GameObject& owner = *c.owner_;
    if (!c.awoken_) {
        // Set before the call, so an Awake that leads back here does not run a second time.
        c.awoken_ = true;
        c.Awake();
    }
    // Checked after Awake, which may have disabled the component, switched its object off, or
    // already enabled it through a nested call. A component queued for destruction is not switched
    // on again.
    if (c.enabled_ && !c.running_ && !c.destroyQueued_ && owner.activeInHierarchy()) {
        c.running_ = true;
        c.OnEnable();
        if (!c.running_) return; // OnEnable switched it off again
        // A component that has had its Start goes straight back to the passes; any other must
        // first go through the start queue, where startQueued_ keeps it from being entered twice.
        if (c.started_) {
            impl_->joining.push_back(&c);
        } else if (!c.startQueued_) {
            c.startQueued_ = true;
            impl_->startQueue.push_back(Ref<Component>(&c));
        }
    }
}

void World::wake(GameObject& root) {
    if (!root.activeInHierarchy()) return;
    // Indexed with the size read anew each round, because an Awake may attach more components.
    // While the object is still loading, attached() only registers them, and this loop is what
    // wakes them.
    for (size_t i = 0; i < root.components_.size(); ++i) {
        wakeComponent(*root.components_[i]);
        if (!root.activeInHierarchy()) return; // an Awake switched its own object off
    }
    // Works on a copy, since callbacks may change the parent's list of children. A child that is
    // switched off itself returns at once and stays asleep with its subtree.
    auto children = root.transform_.children();
    for (GameObject* child : children)
        wake(*child);
}

void World::sleepComponent(Component& c) {
    if (!c.running_) return;
    // The flag is cleared and the passes are left before OnDisable runs. If OnDisable switches the
    // component on again, wakeComponent puts it in the joining list; leaving afterwards would
    // throw that new entry away.
    c.running_ = false;
    leaveUpdates(c);
    c.OnDisable();
}

// Takes a component out of both passes by setting its entry to null rather than erasing it, so the
// index of a pass that is running stays right. The binary search depends on both lists being
// sorted by order, and holes keep their order for that reason.
void World::leaveUpdates(Component& c) {
    auto before = [](const Impl::Running& r, uint64_t order) { return r.order < order; };
    for (auto* list : {&impl_->updateList, &impl_->lateUpdateList})
        if (auto at = std::lower_bound(list->begin(), list->end(), c.frameOrder_, before);
            at != list->end() && at->component == &c)
            at->component = nullptr;
    std::erase(impl_->joining, &c);
}

// Merges the waiting components into both pass lists at a cost linear in the list. With orders 5
// and 9 in a list and 7 joining, the result is 5, 7, 9, so a late joiner still runs at its
// object's place in creation order.
void World::joinUpdates() {
    auto& joining = impl_->joining;
    if (joining.empty()) return;
    auto byFrameOrder = [](const Component* a, const Component* b) {
        return a->frameOrder_ < b->frameOrder_;
    };
    std::sort(joining.begin(), joining.end(), byFrameOrder);
    // A component can be in here twice: if its Start switches it off and on, wakeComponent adds
    // it, and runStarts adds it again afterwards. Sorting has put the duplicates side by side;
    // left in, it would be updated twice a frame.
    joining.erase(std::unique(joining.begin(), joining.end()), joining.end());
    auto join = [&](std::vector<Impl::Running>& list, bool TypeInfo::*runs) {
        std::vector<Impl::Running> newcomers;
        for (Component* c : joining)
            if (c->typeInfo().*runs) newcomers.push_back({c, c->frameOrder_});
        // The holes must go before the merge. A component that left and came back has the same
        // order as its old hole, and leaveUpdates could then find the hole instead of the live
        // entry.
        std::erase_if(list, [](const Impl::Running& r) { return !r.component; });
        std::vector<Impl::Running> merged;
        merged.reserve(list.size() + newcomers.size());
        std::merge(list.begin(), list.end(), newcomers.begin(), newcomers.end(), std::back_inserter(merged),
                   [](const Impl::Running& a, const Impl::Running& b) { return a.order < b.order; });
        list = std::move(merged);
    };
    join(impl_->updateList, &TypeInfo::runsUpdate);
    join(impl_->lateUpdateList, &TypeInfo::runsLateUpdate);
    joining.clear();
}

// The counterpart of wake for an object that has just become inactive. Routines end here, when the
// object goes inactive, but not when only their component is disabled; delayed calls survive both.
void World::sleep(GameObject& root) {
    if (root.activeInHierarchy()) return;
    for (size_t i = 0; i < root.components_.size(); ++i) {
        Component& c = *root.components_[i];
        sleepComponent(c);
        if (auto* b = dynamic_cast<Behaviour*>(&c)) stopRoutines(*b);
    }
    auto children = root.transform_.children();
    for (GameObject* child : children)
        sleep(*child);
}

void World::setActive(GameObject& object, bool active) {
    if (object.active_ == active) return;
    // Must be read before the flag changes, since hierarchyChanged compares before and after.
    // Switching on a child of an inactive parent gives false both times, so nothing wakes until
    // the parent is switched on.
    bool wasActive = object.activeInHierarchy();
    object.active_ = active;
    if (object.sceneLoaded_ && !object.template_)
        trace_.write("active", {{"object", object.name()}, {"value", active}});
    hierarchyChanged(object, wasActive);
}

void World::hierarchyChanged(GameObject& object, bool wasActive) {
    if (!object.sceneLoaded_) return; // still being built: the load wakes it
    bool nowActive = object.activeInHierarchy();
    if (!wasActive && nowActive) wake(object);
    if (wasActive && !nowActive) sleep(object);
}

// Enabling a component on an inactive object only records the wish: wakeComponent refuses to run
// it, and wake() picks it up when the object becomes active.
void World::setEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    if (!c.awoken_) return; // its object has not been active yet
    if (enabled)
        wakeComponent(c);
    else
        sleepComponent(c);
}

// Registration comes first, so the component has its slot and frame order before Awake or OnEnable
// can use them.
void World::attached(GameObject& object, Component& c) {
    registerComponent(c);
    if (object.sceneLoaded_ && object.activeInHierarchy()) wakeComponent(c);
}

// Gives the component a slot and its place in the frame. The place packs the object's creation
// number above 20 bits of attach count: the second component of object 3 gets 3 * 1048576 + 1 =
// 3145729, after everything on object 2 and before everything on object 4.
void World::registerComponent(Component& c) {
    uint32_t index;
    if (!impl_->freeComponentSlots.empty()) {
        index = impl_->freeComponentSlots.back();
        impl_->freeComponentSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(impl_->componentSlots.size());
        impl_->componentSlots.emplace_back();
    }
    ComponentSlot& slot = impl_->componentSlots[index];
    slot.component = &c;
    c.slot_ = {index, slot.generation};
    // Objects in creation order, then components in the order they were attached.
    c.frameOrder_ = (c.owner_->creationOrder_ << 20) | (c.owner_->attachCount_++ & 0xFFFFF);
    c.typeInfo(); // every component type must be registered; fail at creation, not at first use
}

// Ends all ids of this component. The generation must go up before the slot is handed out again,
// or an old id would resolve to the next component placed there.
void World::releaseComponent(Component& c) {
    ComponentSlot& slot = impl_->componentSlots[c.slot_.index];
    slot.component = nullptr;
    ++slot.generation;
    impl_->freeComponentSlots.push_back(c.slot_.index);
    c.slot_ = {};
}

// Takes ownership of the object and enters it, with the components it already has, into slots,
// order list and tag index.
void World::registerObject(std::unique_ptr<GameObject> owned) {
    GameObject& object = *owned;
    uint32_t index;
    if (!impl_->freeObjectSlots.empty()) {
        index = impl_->freeObjectSlots.back();
        impl_->freeObjectSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(impl_->objectSlots.size());
        impl_->objectSlots.emplace_back();
    }
    ObjectSlot& slot = impl_->objectSlots[index];
    slot.object = std::move(owned);
    object.slot_ = {index, slot.generation};
    object.world_ = this;
    // Must be set before the tag index and the components are handled: indexTag sorts by it and
    // registerComponent builds the frame order from it.
    object.creationOrder_ = impl_->nextCreation++;
    impl_->order.push_back(&object);
    indexTag(object);
    for (auto& c : object.components_)
        registerComponent(*c);
}

// Inserts by creation order. A new object lands at the end, while a retagged older one goes
// between: object 5 joining 2, 7, 9 gives 2, 5, 7, 9. Untagged objects are left out, so lookups
// for that tag need another way.
void World::indexTag(GameObject& object) {
    if (object.tag_ == kUntagged) return;
    auto& list = impl_->tagged[object.tag_];
    auto at =
        std::upper_bound(list.begin(), list.end(), &object, [](const GameObject* a, const GameObject* b) {
            return a->creationOrder_ < b->creationOrder_;
        });
    list.insert(at, &object);
}

void World::unindexTag(GameObject& object, std::string_view tag) {
    if (tag == kUntagged) return;
    auto entry = impl_->tagged.find(tag);
    if (entry == impl_->tagged.end()) return;
    // Held in creation order: found by halving, not by a walk along a crowd's list.
    auto& list = entry->second;
    auto at = std::lower_bound(list.begin(), list.end(), object.creationOrder_,
                               [](const GameObject* o, uint64_t order) { return o->creationOrder_ < order; });
    if (at != list.end() && *at == &object)
        list.erase(at);
    else
        std::erase(list, &object);
    // Empty lists are dropped, so taggedObjects returns null for a tag nobody holds. A pointer to
    // the list dies with its last holder.
    if (entry->second.empty()) impl_->tagged.erase(entry);
}

// Expects tag_ to hold the new tag already: the old one comes as an argument, and indexTag reads
// the object.
void World::retagged(GameObject& object, const std::string& oldTag) {
    unindexTag(object, oldTag);
    indexTag(object);
}

// Moves a built set of objects into the world and wakes it. All objects are registered before the
// fixups run, and parents are set before anything wakes. Afterwards the built scene no longer owns
// its objects.
void World::adopt(BuiltScene& built, bool asScene, GameObject* parent) {
    std::vector<GameObject*> roots;
    for (auto& owned : built.objects) {
        GameObject* object = owned.get();
        if (!object->transform_.parent()) roots.push_back(object);
        registerObject(std::move(owned));
    }
    built.objects.clear();
    for (auto& fixup : built.fixups)
        fixup();
    built.fixups.clear();
    if (parent)
        for (GameObject* root : roots)
            root->transform_.setParent(parent, false);
    // Services receive the scene settings before the first Awake, with all objects registered but
    // none of them woken yet.
    if (asScene) {
        impl_->sceneSettings = built.settings;
        impl_->sceneFile = built.file;
        impl_->forEachService([&](WorldService& s) { s.sceneLoaded(impl_->sceneSettings); });
    }
    // Everything is in place before the first Awake, so finds in Awake see the whole scene.
    std::vector<ObjectRef> rootRefs(roots.begin(), roots.end());
    for (auto& root : rootRefs)
        markLoaded(*root, false);
    for (auto& root : rootRefs)
        if (root) wake(*root);
    for (auto& root : rootRefs)
        if (root) markLoaded(*root, true);
}

// Sets the flag for a whole subtree. adopt() clears it for all roots before waking the first, and
// sets it again only after the last has been woken.
void World::markLoaded(GameObject& root, bool loaded) {
    // While false, activation changes wait for the load to wake the object.
    root.sceneLoaded_ = loaded;
    for (GameObject* child : root.transform_.children())
        markLoaded(*child, loaded);
}

// ---- objects ----------------------------------------------------------------------------------------------

GameObject& World::createObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(std::move(name));
    GameObject& object = *owned;
    registerObject(std::move(owned));
    if (parent) object.transform_.setParent(parent, false);
    // No load follows that would wake this object, so it counts as loaded at once, and attached()
    // wakes components as they are added.
    object.sceneLoaded_ = true;
    return object;
}

GameObject& World::instantiate(GameObject& original, GameObject* parent) {
    BuiltScene copy = SceneBuilder::copy(original, false);
    // Taken before adopt(), which empties the list of built objects; the object itself stays at
    // the same address.
    GameObject* root = copy.objects.front().get();
    adopt(copy, false, parent);
    return *root;
}

GameObject& World::instantiate(GameObject& original, Vec3 position, Quat rotation) {
    BuiltScene copy = SceneBuilder::copy(original, false);
    GameObject* root = copy.objects.front().get();
    // Placed before adopt() wakes the copy, so Awake and OnEnable already see the final position
    // and rotation.
    root->transform_.setPosition(position);
    root->transform_.setRotation(rotation);
    adopt(copy, false, nullptr);
    return *root;
}

GameObject* World::loadTemplate(std::string_view path) {
    // A template is built once and then shared. If its object has been destroyed the ref is empty,
    // and the template is built again and added as a new entry.
    for (auto& [p, ref] : impl_->templates)
        if (p == path && ref) return ref.get();
    try {
        BuiltScene built = SceneBuilder(options_.contentDir, options_.sceneDirs).buildTemplate(path);
        GameObject* root = built.objects.front().get();
        // Templates must outlive the scene that first asked for them, or unloadScene would remove
        // them.
        for (auto& o : built.objects)
            o->keepAcrossScenes_ = true;
        adopt(built, false, nullptr);
        impl_->templates.emplace_back(std::string(path), ObjectRef(root));
        return root;
    } catch (const SceneError& e) {
        // A failed build is logged and returns null. Nothing is remembered, so the next request
        // tries again.
        log_.error(e.what());
        return nullptr;
    }
}

void World::keepAcrossScenes(GameObject& object) {
    // The mark goes on the topmost parent, because unloadScene looks only at roots and removes or
    // keeps whole trees.
    GameObject* root = &object;
    while (root->transform_.parent())
        root = root->transform_.parent();
    root->keepAcrossScenes_ = true;
}

void World::destroy(GameObject& object, double delay) {
    // A delay counts in scaled time: asked at time 10 with delay 2.5, the object falls due at
    // 12.5, and not at all while the time scale is 0. Zero or a negative delay queues it for the
    // next processDestroys; until then the object goes on as before.
    if (delay > 0) {
        impl_->delayedDestroys.push_back({time_.time + delay, ObjectRef(&object), {}});
        return;
    }
    if (object.destroyQueued_) return;
    object.destroyQueued_ = true;
    impl_->destroyObjects.push_back(ObjectRef(&object));
}

void World::destroy(Component& component, double delay) {
    if (delay > 0) {
        impl_->delayedDestroys.push_back({time_.time + delay, {}, Ref<Component>(&component)});
        return;
    }
    // The flag keeps a component from being queued twice, and also stops wakeComponent from
    // switching it on again before it is removed.
    if (component.destroyQueued_) return;
    component.destroyQueued_ = true;
    impl_->destroyComponents.push_back(Ref<Component>(&component));
}

namespace {
// Lists parents before their children.
void collectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (GameObject* child : root.transform().children())
        collectSubtree(*child, out);
}
} // namespace

// Ends a whole subtree in stages: OnDisable everywhere, then OnDestroy everywhere, so no OnDestroy
// runs while another component of the subtree is still enabled. Routines are stopped last, which
// also catches those started by these callbacks. Only components that were awoken get OnDestroy.
void World::removeObject(GameObject& root) {
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    std::vector<ObjectRef> refs(subtree.begin(), subtree.end());
    for (auto& o : refs)
        if (o)
            for (size_t i = 0; i < o->components_.size(); ++i)
                sleepComponent(*o->components_[i]);
    for (auto& o : refs)
        if (o)
            for (size_t i = 0; i < o->components_.size(); ++i)
                if (o->components_[i]->awoken_) o->components_[i]->OnDestroy();
    for (auto& o : refs)
        if (o)
            for (auto& c : o->components_)
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) stopRoutines(*b);
    // Only the root is unlinked from its parent; the objects below keep their links and leave
    // together with it.
    if (GameObject* parent = root.transform_.parent()) {
        auto& siblings = parent->transform_.children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &root), siblings.end());
        root.transform_.parent_ = nullptr;
    }
    for (GameObject* o : subtree)
        o->destroyQueued_ = true; // marks for the order list sweep
    for (GameObject* o : subtree) {
        for (auto& c : o->components_)
            releaseComponent(*c);
        uint32_t index = o->slot_.index;
        ObjectSlot& slot = impl_->objectSlots[index];
        ++slot.generation;
        impl_->freeObjectSlots.push_back(index);
        unindexTag(*o, o->tag_);
        // sweepRemoved recognises removed objects in the order list by this null pointer.
        o->world_ = nullptr;
        // The object leaves its slot but is not freed yet. Bare pointers in the order list or in a
        // callback still on the stack stay valid until sweepRemoved.
        removedThisFrame_.push_back(std::move(slot.object));
    }
}

// The same stages as for an object, for a single component. It is parked in removedComponents_, so
// a method of it that is still running does not lose its memory.
void World::removeComponent(Component& c) {
    sleepComponent(c);
    if (c.awoken_) c.OnDestroy();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) stopRoutines(*b);
    GameObject& owner = *c.owner_;
    releaseComponent(c);
    auto& list = owner.components_;
    auto at = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (at != list.end()) {
        removedComponents_.push_back(std::move(*at));
        list.erase(at);
    }
}

// Frees what was removed. It must not run during an update pass or a walk over the order list,
// because it shortens those vectors.
void World::sweepRemoved() {
    if (removedThisFrame_.empty() && removedComponents_.empty()) return;
    for (auto* list : {&impl_->updateList, &impl_->lateUpdateList})
        std::erase_if(*list, [](const Impl::Running& r) { return !r.component; });
    auto& order = impl_->order;
    order.erase(
        std::remove_if(order.begin(), order.end(), [](GameObject* o) { return o->world_ == nullptr; }),
        order.end());
    // Last, because the order list sweep above still reads the removed objects.
    removedThisFrame_.clear();
    removedComponents_.clear();
}

// Components go before objects, so a component whose OnDestroy destroys an object sees it gone in
// the same frame. A component queued by an object's OnDestroy waits for the next frame, as its
// list has been worked through by then. Entries already removed with their object resolve to null
// and are skipped.
void World::processDestroys() {
    // Destroying may destroy more (OnDestroy); the lists grow while they are worked through.
    for (size_t i = 0; i < impl_->destroyComponents.size(); ++i) {
        Component* c = impl_->destroyComponents[i].get();
        if (!c) continue;
        trace_.write("destroy", {{"object", c->gameObject().name()},
                                 {"tag", c->gameObject().tag()},
                                 {"component", c->typeInfo().name}});
        removeComponent(*c);
    }
    impl_->destroyComponents.clear();
    for (size_t i = 0; i < impl_->destroyObjects.size(); ++i) {
        GameObject* o = impl_->destroyObjects[i].get();
        if (!o) continue;
        trace_.write("destroy", {{"object", o->name()}, {"tag", o->tag()}});
        removeObject(*o);
    }
    impl_->destroyObjects.clear();
    sweepRemoved();
}

void World::unloadScene() {
    impl_->forEachService([](WorldService& s) { s.sceneUnloading(); });
    // Roots are collected first, since an OnDestroy may create objects and so grow the order list.
    // Each ref is checked again, as removing one tree may have taken another with it.
    std::vector<ObjectRef> roots;
    for (GameObject* o : impl_->order)
        if (!o->transform_.parent() && !o->keepAcrossScenes_) roots.push_back(ObjectRef(o));
    for (auto& root : roots)
        if (root) removeObject(*root);
    impl_->destroyObjects.clear();
    impl_->destroyComponents.clear();
    sweepRemoved();
}

// Finds the first active object by name, oldest first. For "Tower/Top/Flag" it looks for any
// active "Tower", root or not, and asks it for "Top/Flag"; if that one has no such active child,
// the search goes on to the next "Tower".
GameObject* World::find(std::string_view name) const {
    size_t slash = name.find('/');
    std::string_view first = name.substr(0, slash);
    for (GameObject* o : impl_->order) {
        if (o->name() != first || !o->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) return o;
        GameObject* child = o->transform_.find(name.substr(slash + 1));
        if (child && child->activeInHierarchy()) return child;
    }
    return nullptr;
}

// Returns the index's own list, inactive objects included. Callers must filter, and must not
// change tags while walking it.
const std::vector<GameObject*>* World::taggedObjects(std::string_view tag) const {
    auto entry = impl_->tagged.find(tag);
    return entry == impl_->tagged.end() ? nullptr : &entry->second;
}

GameObject* World::findWithTag(std::string_view tag) const {
    GameObject* first = nullptr;
    // Untagged objects are not in the index, so they are looked up the other way.
    if (tag == kUntagged) {
        forEachWithTag(tag, [&](GameObject& o) { first = first ? first : &o; });
        return first;
    }
    if (const std::vector<GameObject*>* held = taggedObjects(tag))
        for (GameObject* o : *held)
            if (o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    forEachWithTag(tag, [&](GameObject& o) { found.push_back(&o); });
    return found;
}

// ---- delayed calls and routines ---------------------------------------------------------------------------

void World::invoke(Behaviour& target, std::string_view method, double delay, double rate) {
    // The name is looked up once, here; an unknown method or one that takes an argument is logged
    // and nothing is scheduled. A scheduled call runs even if its behaviour has been disabled by
    // then; only cancelling or destruction ends it early.
    const MethodInfo* info = target.typeInfo().method(method);
    if (!info || info->arg != ArgKind::None) {
        log_.error("invoke: " + target.typeInfo().name + " has no method \"" + std::string(method) +
                   "\" without arguments");
        return;
    }
    uint32_t slot;
    if (!impl_->freeCalls.empty()) {
        slot = impl_->freeCalls.back();
        impl_->freeCalls.pop_back();
    } else {
        slot = static_cast<uint32_t>(impl_->calls.size());
        impl_->calls.emplace_back();
    }
    Invocation& call = impl_->calls[slot];
    // A reused slot still holds the run count and flags of its last call, so everything is reset.
    call = {};
    call.live = true;
    call.target = Ref<Component>(&target);
    call.method = info;
    call.base = time_.time + std::max(0.0, delay);
    call.rate = std::max(0.0, rate);
    call.seq = impl_->nextSeq++;
    DueCall node{call.base, call.seq, slot};
    // A call scheduled from within a delayed call waits for the next frame's phase. Otherwise a
    // method that schedules itself with delay 0 would keep the loop in runInvocations going
    // forever.
    if (impl_->inInvokePhase) {
        impl_->heldCalls.push_back(node);
    } else {
        // The new call goes in front of queued ones with the same due time and so runs after them:
        // with 9, 5, 2 queued, a new 5 gives 9, new 5, old 5, 2, read from the back.
        auto& queue = impl_->dueCalls;
        queue.insert(std::upper_bound(queue.begin(), queue.end(), node, LaterFirst{}), node);
    }
}

// Only marks the calls. Freeing the slot now would let a new call take it while the old queue node
// still points there. An empty name matches all calls of the target.
void World::cancelInvoke(Behaviour& target, std::string_view method) {
    Ref<Component> ref(&target);
    for (auto& call : impl_->calls)
        if (call.live && call.target == ref && (method.empty() || call.method->name == method))
            call.cancelled = true;
}

// A call that is running right now still counts, because its slot is released only after the
// method returns.
bool World::isInvoking(const Behaviour& target, std::string_view method) const {
    Ref<Component> ref(const_cast<Behaviour*>(&target));
    return std::any_of(impl_->calls.begin(), impl_->calls.end(), [&](const Invocation& call) {
        return call.live && !call.cancelled && call.target == ref &&
               (method.empty() || call.method->name == method);
    });
}

void World::runInvocations() {
    auto& queue = impl_->dueCalls;
    auto& calls = impl_->calls;
    auto release = [&](uint32_t slot) {
        calls[slot].live = false;
        calls[slot].target.reset();
        impl_->freeCalls.push_back(slot);
    };
    impl_->inInvokePhase = true;
    // The margin matters with sums of steps: ten steps of 0.1 add up to slightly less than 1, yet
    // a call due at 1 should run on the tenth frame rather than the eleventh.
    while (!queue.empty() && queue.back().due <= time_.time + kTimeEpsilon) {
        DueCall node = queue.back();
        queue.pop_back();
        Component* target = calls[node.slot].target.get();
        // A destroyed behaviour's calls end with it.
        if (calls[node.slot].cancelled || !target) {
            release(node.slot);
            continue;
        }
        if (profiler_) {
            const std::string& type = target->typeInfo().name;
            auto began = Profiler::Clock::now();
            calls[node.slot].method->call(*target, Value{});
            profiler_->behaviourCall(Profiler::Call::DelayedCall, type, Profiler::Clock::now() - began);
        } else {
            calls[node.slot].method->call(*target, Value{});
        }
        Invocation& call = calls[node.slot]; // the call may have scheduled more and moved the slots
        if (call.rate > 0 && !call.cancelled && call.target) {
            // The next due time is worked out from the first one, so rounding does not pile up:
            // base 2 and rate 0.5 give 2, 2.5, 3. After a long frame the due time may lie in the
            // past, and the missed runs are then made up one per frame.
            ++call.runs;
            // At most one run per frame: the next one waits for the next phase.
            impl_->heldCalls.push_back(
                {call.base + static_cast<double>(call.runs) * call.rate, call.seq, node.slot});
        } else {
            release(node.slot);
        }
    }
    impl_->inInvokePhase = false;
    auto& held = impl_->heldCalls;
    if (held.empty()) return;
    // Held calls usually come in the order they ran, earliest first: reversed, they are in queue order.
    std::reverse(held.begin(), held.end());
    // Different rates break the order. If a call due at 1 repeats every 5 and one due at 2 every
    // 1, they are held as 6, 3; reversed that is 3, 6, which must be sorted back to 6, 3.
    if (!std::is_sorted(held.begin(), held.end(), LaterFirst{}))
        std::sort(held.begin(), held.end(), LaterFirst{});
    std::vector<DueCall> merged;
    merged.reserve(queue.size() + held.size());
    std::merge(queue.begin(), queue.end(), held.begin(), held.end(), std::back_inserter(merged),
               LaterFirst{});
    queue.swap(merged);
    held.clear();
}

// Moves what has fallen due out of the list and hands it to destroy() in order of due time; equal
// times keep the order of the requests. processDestroys then removes it at the end of the same
// frame.
void World::runDelayedDestroys() {
    auto& list = impl_->delayedDestroys;
    if (list.empty()) return;
    std::vector<DelayedDestroy> due;
    auto split = std::stable_partition(
        list.begin(), list.end(), [&](const DelayedDestroy& d) { return d.due > time_.time + kTimeEpsilon; });
    due.assign(split, list.end());
    list.erase(split, list.end());
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.due < b.due; });
    for (auto& d : due) {
        if (GameObject* o = d.object.get()) destroy(*o);
        if (Component* c = d.component.get()) destroy(*c);
    }
}

// Takes over the coroutine and runs it up to its first suspension right away, inside the caller.
// One that finishes there, or whose object is inactive, is freed here and never enters the list.
void World::startRoutine(Behaviour& owner, Routine routine) {
    Routine::Handle handle = routine.release();
    if (!handle) return;
    if (!owner.gameObject().activeInHierarchy()) {
        log_.error("routine of " + owner.typeInfo().name + " on \"" + owner.gameObject().name() +
                   "\" not started: the object is inactive");
        handle.destroy();
        return;
    }
    handle.promise().clock = &time_.time;
    // Set before the first resume, so a suspension that leaves wakeAt alone is ready in the next
    // routine phase.
    handle.promise().wakeAt = time_.time;
    handle.resume();
    if (handle.done()) {
        handle.destroy();
        return;
    }
    impl_->routines.push_back({Ref<Component>(&owner), handle, impl_->nextRoutineSeq++});
}

void World::stopRoutines(Behaviour& owner) {
    Ref<Component> ref(&owner);
    auto& list = impl_->routines;
    for (auto& r : list)
        if (r.owner == ref && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    // Entries are swept by the routine phase; a routine may be stopping its own owner.
}

// Picks the routines that are ready, then resumes them by wake time and, for equal times, by start
// order: a routine waking at 2.5 runs before one waking at 3.0, even if started later. Routines
// started meanwhile are not in the picked set and wait for the next phase.
void World::runRoutines() {
    auto& list = impl_->routines;
    uint64_t lastBefore = impl_->nextRoutineSeq;
    std::vector<size_t> ready;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].handle && list[i].seq < lastBefore &&
            list[i].handle.promise().wakeAt <= time_.time + kTimeEpsilon)
            ready.push_back(i);
    std::vector<std::pair<double, uint64_t>> keys;
    std::stable_sort(ready.begin(), ready.end(), [&](size_t a, size_t b) {
        double wa = list[a].handle.promise().wakeAt, wb = list[b].handle.promise().wakeAt;
        return wa != wb ? wa < wb : list[a].seq < list[b].seq;
    });
    std::vector<uint64_t> seqs;
    for (size_t i : ready)
        seqs.push_back(list[i].seq);
    for (uint64_t seq : seqs) {
        // The list may grow while routines run; find the entry again by its number.
        auto it = std::find_if(list.begin(), list.end(), [&](auto& r) { return r.seq == seq; });
        if (it == list.end() || !it->handle) continue;
        // The owner is gone, so the coroutine is freed without being resumed.
        if (!it->owner) {
            it->handle.destroy();
            it->handle = {};
            continue;
        }
        Routine::Handle h = it->handle;
        if (profiler_) {
            const std::string& type = it->owner->typeInfo().name;
            auto began = Profiler::Clock::now();
            h.resume();
            profiler_->behaviourCall(Profiler::Call::Routine, type, Profiler::Clock::now() - began);
        } else {
            h.resume();
        }
        // Searched again because the resumed routine may have started others, which can move the
        // vector, or had its entry cleared by stopRoutines.
        it = std::find_if(list.begin(), list.end(), [&](auto& r) { return r.seq == seq; });
        if (it != list.end() && it->handle && it->handle.done()) {
            it->handle.destroy();
            it->handle = {};
        }
    }
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& r) { return !r.handle; }), list.end());
}

// ---- the frame --------------------------------------------------------------------------------------------

void World::runStarts() {
    // The queue is moved out first, so components woken by a Start get their own Start next frame.
    // Until then they take no part in Update or LateUpdate.
    auto queue = std::move(impl_->startQueue);
    impl_->startQueue.clear();
    std::vector<PendingStart> pending;
    for (auto& ref : queue) {
        Component* c = ref.get();
        if (!c) continue;
        auto& list = c->owner_->components_;
        size_t index = static_cast<size_t>(
            std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }) - list.begin());
        pending.push_back({c->owner_->creationOrder_, index, ref});
    }
    // Starts run by age of the object, then by position on it: object 4 component 0, object 2
    // component 1 and object 2 component 0 run as 2/0, 2/1, 4/0.
    std::stable_sort(pending.begin(), pending.end(), [](auto& a, auto& b) {
        return a.creationOrder != b.creationOrder ? a.creationOrder < b.creationOrder : a.index < b.index;
    });
    for (auto& p : pending) {
        Component* c = p.component.get();
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_) continue;
        if (!c->running_) continue; // queued again when it is next enabled
        // Set before Start, so a component that switches itself off and on in there joins the
        // passes instead of being queued for another Start.
        c->started_ = true;
        c->Start();
        if (c->running_) impl_->joining.push_back(c);
    }
}

template <class F>
void World::forEachRunning(Profiler::Call pass, F&& call) {
    // Runs before each pass, so a component that joins during Update already gets its LateUpdate
    // in the same frame, but its first Update in the next.
    joinUpdates();
    // Indexed: components that leave during the pass are nulled in place, those that join wait for the next.
    auto& list = pass == Profiler::Call::Update ? impl_->updateList : impl_->lateUpdateList;
    for (size_t i = 0; i < list.size(); ++i)
        if (Component* c = list[i].component) call(*c);
}

void World::step(double dt) {
    using Phase = Profiler::Phase;
    // 1. time
    ++time_.frameCount;
    // With dt 0.02 and scale 0.5, deltaTime is 0.01 and unscaledDeltaTime stays 0.02. At scale 0
    // the physics step is skipped and delayed calls come no nearer, but Update, animation and
    // LateUpdate still run with a deltaTime of 0.
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    // 2. input and widget events
    {
        Profiler::Scope measure(profiler_, Phase::InputAndWidgets);
        impl_->forEachService([](WorldService& s) { s.applyInput(); });
    }
    // 3. Start
    {
        Profiler::Scope measure(profiler_, Phase::Start);
        runStarts();
    }
    // 4. physics and its reactions
    if (time_.deltaTime > 0) {
        Profiler::Scope measure(profiler_, Phase::Physics);
        impl_->forEachService([&](WorldService& s) { s.physicsStep(time_.deltaTime); });
    }
    // 5. Update
    {
        Profiler::Scope measure(profiler_, Phase::Update);
        runFramePass(Profiler::Call::Update);
    }
    // 6. delayed calls, then routines
    {
        Profiler::Scope measure(profiler_, Phase::DelayedCallsAndRoutines);
        runInvocations();
        runDelayedDestroys();
        runRoutines();
    }
    // 7. animation and navigation
    {
        Profiler::Scope measure(profiler_, Phase::AnimationAndNavigation);
        impl_->forEachService([&](WorldService& s) { s.animate(time_.deltaTime); });
    }
    // 8. LateUpdate
    {
        Profiler::Scope measure(profiler_, Phase::LateUpdate);
        runFramePass(Profiler::Call::LateUpdate);
    }
    // 9. drawing is the window's own call (draw()), once per display frame
    // 10. end of frame
    {
        Profiler::Scope measure(profiler_, Phase::EndOfFrame);
        // Queued destroys are carried out first, so the scene manager and the services finish the
        // frame without those objects.
        processDestroys();
        scenes_->endOfFrame();
        impl_->forEachService([](WorldService& s) { s.endOfFrame(); });
    }
    // Once a frame, in one write: a run killed at any moment leaves only whole lines.
    trace_.flush();
    if (profiler_) profiler_->frameDone();
}

void World::runFramePass(Profiler::Call pass) {
    // One body for both passes, so that the profiled and unprofiled paths run the same calls and
    // differ only in the timing around them.
    auto run = [pass](Component& c) {
        if (pass == Profiler::Call::Update)
            c.Update();
        else
            c.LateUpdate();
    };
    if (!profiler_) {
        forEachRunning(pass, run);
        return;
    }
    forEachRunning(pass, [&](Component& c) {
        const std::string& type = c.typeInfo().name;
        auto began = Profiler::Clock::now();
        run(c);
        profiler_->behaviourCall(pass, type, Profiler::Clock::now() - began);
    });
}

// Counts by walking all objects, slots and calls, so its cost grows with the world. Slot 0 of each
// table is empty and adds nothing.
EngineCounts World::counts() const {
    EngineCounts counts;
    counts.objects = impl_->order.size();
    for (GameObject* object : impl_->order)
        counts.components += object->components_.size();
    for (const ObjectSlot& slot : impl_->objectSlots)
        counts.liveHandles += slot.object ? 1 : 0;
    for (const ComponentSlot& slot : impl_->componentSlots)
        counts.liveHandles += slot.component ? 1 : 0;
    // A call whose behaviour was destroyed never runs; its slot is only freed when it falls due.
    for (const Invocation& call : impl_->calls)
        counts.delayedCalls += call.live && !call.cancelled && call.target ? 1 : 0;
    // Includes routines that were stopped but whose entries the next routine phase has yet to
    // sweep.
    counts.routines = impl_->routines.size();
    for (auto& [type, service] : impl_->services)
        service->addCounts(counts);
    return counts;
}

void World::draw() {
    impl_->forEachService([](WorldService& s) { s.draw(); });
}

} // namespace steppe
