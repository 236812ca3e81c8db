/*
 * Checks components that act when something enters a trigger box, and one that hangs an object
 * under another. Volumes supplies the two halves of a contact: a trigger at the origin carrying
 * the behaviour under test, and kinematic walkers that wait outside until a test teleports them
 * in. A contact test lets a few frames pass with the walkers outside, moves them in, then reads
 * the outcome from a listener or by looking objects up by name, since a contact may destroy them.
 */
#include "characters/Child.h"
#include "characters/ColEnt.h"
#include "characters/ColEntOtherTag.h"
#include "characters/Destroy.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/characters/CharacterFixture.h"

namespace steppe::characters {
namespace {

struct Volumes : Field {
    // A static trigger volume at the origin.
    template <class T>
    T& volume(const std::string& name) {
        GameObject& o = world.createObject(name);
        // The object stays inactive until the box has its size, because a collider takes its shape
        // when it is enabled.
        o.setActive(false);
        auto& box = o.addComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {2, 2, 2};
        T& behaviour = o.addComponent<T>();
        o.setActive(true);
        return behaviour;
    }
    // Someone who can walk in: a mover, waiting far off.
    GameObject& walker(const std::string& name, const std::string& tag) {
        GameObject& o = world.createObject(name);
        o.setActive(false);
        o.setTag(tag);
        // Walkers queue along z at 20, 25, 30 and so on, clear of the volume, whose box ends at z
        // = 1.
        o.transform().setPosition({0, 0, 20 + 5.0f * static_cast<float>(walkers++)});
        o.addComponent<Rigidbody>().isKinematic = true;
        o.addComponent<CapsuleCollider>();
        o.setActive(true);
        return o;
    }
    // Teleports the object to the centre of the volume and runs int(0.05 * 60 + 0.5) = 3 frames,
    // so that the contact and what follows from it can take place. The object may be gone
    // afterwards, so tests ask present() by name instead of using the reference.
    void walkIn(GameObject& o) {
        o.transform().setPosition({0, 0, 0});
        run(0.05);
    }
    bool present(const std::string& name) { return world.find(name) != nullptr; }
    int walkers = 0;
};

TEST(ContactTriggers, OneShotVolumesFireOnceForWhomTheyWaitAndGo) {
    struct Case {
        const char* what;
        const char* kind;                                         // "ColEnt" or a ColEntOtherTag's Tag
        std::vector<std::pair<const char*, const char*>> walkers; // name, tag, in order
        int firedAfter;                                           // walkers in when it fires; 0 never
    };
    const Case cases[] = {
        {"an enemy then the hero",
         "ColEnt",
         {{"Asker", "Enemy"}, {"Karakter", "Player"}, {"Other", "Player"}},
         2},
        {"an object named Player", "ColEnt", {{"Player", "Untagged"}}, 1},
        {"a name match alone", "Thief", {{"Karakter", "Player"}, {"Thief", "Untagged"}}, 2},
        {"a tag match alone", "Thief", {{"Runner", "Thief"}}, 1},
        {"neither", "Thief", {{"Karakter", "Player"}, {"Asker", "Enemy"}}, 0},
    };
    for (const Case& c : cases) {
        Volumes v;
        EventList* onEnter = nullptr;
        if (std::string(c.kind) == "ColEnt") {
            onEnter = &v.volume<ColEnt>("Volume").OnEnter;
        } else {
            auto& trigger = v.volume<ColEntOtherTag>("Volume");
            trigger.Tag = c.kind;
            onEnter = &trigger.OnEnter;
        }
        // Holds the number of walkers in at each firing, so one comparison catches a wrong walker,
        // a missed firing and a repeated one.
        std::vector<int> fired;
        int in = 0;
        onEnter->addListener([&](const Value&) { fired.push_back(in); });
        std::vector<GameObject*> walkers;
        for (auto [name, tag] : c.walkers)
            walkers.push_back(&v.walker(name, tag));
        v.run(0.05);
        // The loop goes on after the volume has fired. In the first case a third, also fitting,
        // walker enters where the volume stood, and the list must stay {2}.
        for (GameObject* w : walkers) {
            ++in;
            v.walkIn(*w);
        }
        EXPECT_EQ(fired, c.firedAfter ? std::vector<int>{c.firedAfter} : std::vector<int>{}) << c.what;
        EXPECT_EQ(v.present("Volume"), c.firedAfter == 0) << c.what << ": the volume goes as it fires";
    }
}

TEST(ContactTriggers, TwoHeroesInOneFrameFireAOneShotVolumeOnce) {
    Volumes v;
    int fired = 0;
    v.volume<ColEnt>("Volume").OnEnter.addListener([&](const Value&) { ++fired; });
    GameObject& a = v.walker("Karakter", "Player");
    GameObject& b = v.walker("Player", "Untagged");
    v.run(0.05);
    // Both fitting walkers are moved before the next step, so their contacts fall in the same
    // frame, before the removal of the volume could keep the second one out.
    a.transform().setPosition({0, 0, 0});
    b.transform().setPosition({0.2f, 0, 0});
    v.run(0.05);
    EXPECT_EQ(fired, 1);
}

TEST(ContactTriggers, ACourseVolumeGoesAtTheHeroOrTheThiefAndTheLastTakesThemToo) {
    struct Case {
        const char* walker;
        const char* volume;
        bool volumeGoes;
        bool walkerGoes;
    };
    const Case cases[] = {
        {"Thief", "Parca", true, false}, {"Thief", "Son", true, true},     {"Karakter", "Parca", true, false},
        {"Karakter", "Son", true, true}, {"Asker", "Parca", false, false}, {"Asker", "Son", false, false},
    };
    for (const Case& c : cases) {
        Volumes v;
        v.volume<Destroy>(c.volume);
        // The walkers are untagged, so only their names and the name of the volume can decide the
        // outcome.
        GameObject& w = v.walker(c.walker, "Untagged");
        v.run(0.05);
        v.walkIn(w);
        std::string what = std::string(c.walker) + " into " + c.volume;
        EXPECT_EQ(v.present(c.volume), !c.volumeGoes) << what;
        EXPECT_EQ(v.present(c.walker), !c.walkerGoes) << what;
    }
}

TEST(ContactTriggers, ChildHangsOneObjectUnderAnotherWhereItStands) {
    Field f;
    GameObject& cart = f.world.createObject("Araba");
    cart.transform().setPosition({5, 0, 0});
    // The cart is both shifted and turned, so a load that kept its local instead of its world
    // position would visibly jump when it gets its parent.
    cart.transform().setEulerAngles({0, 90, 0});
    GameObject& load = f.world.createObject("Yuk");
    load.transform().setPosition({1, 2, 3});
    Child& child = f.world.createObject("Baglayici").addComponent<Child>();
    child.object1 = &load;
    child.object2 = &cart;
    EXPECT_EQ(load.transform().parent(), nullptr) << "not before the first frame";
    f.run(0.05);
    EXPECT_EQ(load.transform().parent(), &cart);
    Vec3 p = load.transform().position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, 3, 1e-5);
}

} // namespace
} // namespace steppe::characters
