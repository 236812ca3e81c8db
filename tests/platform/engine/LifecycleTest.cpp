/*
 * Exercises the world's frame loop with recorders that write every call they get to the shared
 * calls() list. A test loads a scene from inline JSON or creates objects by hand, steps whole
 * frames, and compares the list with the exact order it expects. Most tests clear the list just
 * before the frame they are about, so earlier Awake, OnEnable and Start entries do not mix in.
 * Finds, object handles, scene switches, transforms and messages are checked against the same
 * world.
 */
#include "tests/platform/engine/EngineFixture.h"

namespace steppe::testing {

// A stand-in for the widget layer: its applyInput is where clicks are dispatched.
class FakeClicks : public WorldService {
public:
    explicit FakeClicks(World&) {}
    void applyInput() override {
        // One set pointer means one dispatch: it is reset after the call, so the following frame
        // does not click again. The list is not owned here and has to live until the step that
        // consumes it.
        if (pending) pending->invoke();
        pending = nullptr;
    }
    const EventList* pending = nullptr;
};

// Loading alone runs Awake and OnEnable, paired per component, with child C after its parent B.
// The first frame then finishes every Start before the first Update.
TEST_F(EngineTest, AwakeAndEnableOfALoadRunBeforeAnyStartAndStartBeforeUpdate) {
    load({{"objects",
           {{{"name", "A"}, {"components", {recorder("a")}}},
            {{"name", "B"},
             {"components", {recorder("b")}},
             {"children", {{{"name", "C"}, {"components", {recorder("c")}}}}}}}}});
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake",
                                                 "c.OnEnable"}));
    calls().clear();
    steps(1);
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"a.Start", "b.Start", "c.Start", "a.Update", "b.Update", "c.Update",
                                        "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
}

// Only a late pass of its own, and an heir that keeps it: the frame passes skip whoever lacks the call.
class LateOnly : public Behaviour {
public:
    std::string label = "?";
    void LateUpdate() override { calls().push_back(label + ".LateUpdate"); }
};
class LateHeir : public LateOnly {};
STEPPE_COMPONENT(LateOnly)
STEPPE_COMPONENT(LateHeir)

TEST_F(EngineTest, EachPassRunsInFrameOrderWhoeverHasItsCallOwnOrInherited) {
    auto& first = world.createObject("First");
    first.addComponent<Recorder>().label = "a";
    // Label b never shows up among the updates, as LateOnly has only a late pass; c and e get
    // theirs by inheritance.
    first.addComponent<LateOnly>().label = "b";
    auto& second = world.createObject("Second");
    second.addComponent<LateHeir>().label = "c";
    second.addComponent<Recorder>().label = "d";
    // Uses up Start for a and d, so the frame compared at the end holds nothing but Update and
    // LateUpdate entries.
    steps(1);
    calls().clear();
    // One that joins later goes to its place in frame order, not to the end.
    auto& third = world.createObject("Third");
    third.addComponent<LateHeir>().label = "e";
    // First sits out a whole frame and then returns. Its a and b must come back at the front,
    // ahead of c, d and e, and not be appended as if they were new.
    first.setActive(false);
    steps(1);
    first.setActive(true);
    calls().clear();
    steps(1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.Update", "d.Update", "a.LateUpdate", "b.LateUpdate",
                                                 "c.LateUpdate", "d.LateUpdate", "e.LateUpdate"}));
}

TEST_F(EngineTest, AClickRunsBeforeTheUpdateOfTheSameFrame) {
    load({{"objects", {{{"id", "a"}, {"name", "A"}, {"components", {recorder("a")}}}}}});
    // The first frame takes care of Start; the clicked frame below then logs only the ping and the
    // two passes.
    steps(1);
    auto* a = world.find("A")->getComponent<Recorder>();
    EventList click;
    // The action is built by hand: target object, component type, the method looked up by name,
    // and an empty argument because Ping takes none.
    click.add(
        {EventAction::Kind::Method, a->gameObject().ref(), &a->typeInfo(), a->typeInfo().method("Ping"), {}});
    world.service<FakeClicks>().pending = &click;
    calls().clear();
    steps(1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.Ping", "a.Update", "a.LateUpdate"}));
}

TEST_F(EngineTest, AnObjectCreatedInactiveWakesOnlyWhenActivated) {
    load({{"objects", {{{"name", "Menu"}, {"active", false}, {"components", {recorder("m")}}}}}});
    steps(3);
    EXPECT_TRUE(calls().empty());
    GameObject* menu = nullptr;
    // The whole object list includes inactive objects, which find leaves out, so the test has to
    // walk it to get hold of Menu.
    for (GameObject* o : world.objects())
        if (o->name() == "Menu") menu = o;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(world.find("Menu"), nullptr) << "inactive objects are not found";
    menu->setActive(true);
    // Both calls happen inside setActive itself, with no step in between; Start still waits for
    // the next frame.
    EXPECT_EQ(calls(), (std::vector<std::string>{"m.Awake", "m.OnEnable"}));
    steps(1);
    // Entries 0 and 1 are the Awake and OnEnable from above, as the list was not cleared, so index
    // 2 is the first call of the frame.
    EXPECT_EQ(calls()[2], "m.Start");
    menu->setActive(false);
    EXPECT_EQ(calls().back(), "m.OnDisable");
    menu->setActive(true);
    EXPECT_EQ(calls().back(), "m.OnEnable") << "Awake and Start run once only";
    EXPECT_EQ(std::count(calls().begin(), calls().end(), "m.Awake"), 1);
}

// An object marked for destruction still gets the Update and LateUpdate of that frame, and only
// then OnDisable and OnDestroy. Both handles read true until that point and false afterwards, so
// the raw pointer must not be used after the step.
TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrameAndHandlesGoStale) {
    load({{"objects", {{{"name", "A"}, {"components", {recorder("a")}}}}}});
    steps(1);
    GameObject* a = world.find("A");
    ObjectRef handle(a);
    Ref<Recorder> component(a->getComponent<Recorder>());
    world.destroy(*a);
    EXPECT_TRUE(handle) << "still there until the frame ends";
    calls().clear();
    steps(1);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(component);
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    // The freed slot is reused; the old handle must not reach the newcomer.
    GameObject& newcomer = world.createObject("B");
    EXPECT_FALSE(handle);
    EXPECT_TRUE(ObjectRef(&newcomer));
}

TEST_F(EngineTest, DelayedDestroyOfAnObjectAndOfOneComponent) {
    load({{"objects", {{{"name", "A"}, {"components", {recorder("a"), {{"type", "Ticker"}}}}}}}});
    GameObject* a = world.find("A");
    // Passing a component removes that component alone; the object and its Recorder live on.
    world.destroy(*a->getComponent<Ticker>());
    steps(1);
    EXPECT_EQ(a->getComponent<Ticker>(), nullptr);
    EXPECT_NE(a->getComponent<Recorder>(), nullptr);
    ObjectRef handle(a);
    world.destroy(*a, 0.5);
    // At 60 frames a second 0.5 s is 30 frames. After 29 of them about 0.483 s have passed and the
    // handle must still hold; the thirtieth ends the object.
    steps(29);
    EXPECT_TRUE(handle);
    steps(1);
    EXPECT_FALSE(handle) << "gone at the end of the frame in which 0.5 s had passed";
}

// Hidden is skipped for being inactive, while E2 counts although its parent Camp has no tag. E4,
// created after the load, comes last.
TEST_F(EngineTest, FindsSeeActiveObjectsInCreationOrder) {
    load({{"objects",
           {{{"name", "E1"}, {"tag", "Enemy"}},
            {{"name", "Hidden"}, {"tag", "Enemy"}, {"active", false}},
            {{"name", "Camp"}, {"children", {{{"name", "E2"}, {"tag", "Enemy"}}}}},
            {{"name", "E3"}, {"tag", "Enemy"}}}}});
    world.createObject("E4").setTag("Enemy");
    std::vector<std::string> names;
    for (GameObject* o : world.findAllWithTag("Enemy"))
        names.push_back(o->name());
    EXPECT_EQ(names, (std::vector<std::string>{"E1", "E2", "E3", "E4"}));
    EXPECT_EQ(world.findWithTag("Enemy")->name(), "E1");
    // A slash in the name steps from parent to child.
    EXPECT_EQ(world.find("Camp/E2")->name(), "E2");
    world.find("Camp")->setActive(false);
    EXPECT_EQ(world.find("E2"), nullptr) << "a child of an inactive parent is not active in the scene";
}

TEST_F(EngineTest, AnObjectKeptAcrossScenesStaysFindable) {
    load({{"objects", {{{"name", "LoadingScreen"}, {"components", {recorder("keep")}}}, {{"name", "Old"}}}}});
    world.keepAcrossScenes(*world.find("LoadingScreen"));
    steps(1);
    // The load is accepted here, but the new scene is looked at only after another step.
    ASSERT_TRUE(world.scenes().loadScene("Empty"));
    steps(1);
    EXPECT_EQ(world.scenes().activeSceneName(), "Empty");
    EXPECT_NE(world.find("LoadingScreen"), nullptr);
    EXPECT_EQ(world.find("Old"), nullptr);
    // An index of -1 means the entry is not in the log: the kept object was carried over, not
    // destroyed and rebuilt.
    EXPECT_EQ(indexOf("keep.OnDestroy"), -1);
}

TEST_F(EngineTest, SceneNamesThatAreNotPlainNamesAreRefused) {
    std::vector<std::string> errors;
    // Each refused name has to leave exactly one error line, hence five for the five names below.
    // The asynchronous call comes after that count and is judged only by its empty result.
    world.trace().addListener([&](const Trace::Line& l) {
        if (l["kind"] == "log" && l["level"] == "error") errors.push_back(l["text"]);
    });
    for (std::string bad : {"../scenes/Empty", "Empty.json", "/etc/passwd", "", "NoSuchScene"})
        EXPECT_FALSE(world.scenes().loadScene(bad)) << bad;
    EXPECT_EQ(errors.size(), 5u);
    EXPECT_FALSE(world.scenes().loadSceneAsync("a;b"));
}

// The parent stands at x = 10 and is turned 90 degrees about the up axis, which swings the child's
// local (0, 0, 1) to (1, 0, 0). The child therefore ends up at world x = 11, z = 0, facing along
// x.
TEST_F(EngineTest, TransformsCompose) {
    GameObject& parent = world.createObject("P");
    GameObject& child = world.createObject("C", &parent);
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setRotation(Quat::angleAxis(90, Vec3::up()));
    child.transform().setLocalPosition({0, 0, 1});
    Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    EXPECT_NEAR(child.transform().forward().x, 1, 1e-5);
    child.transform().setParent(nullptr);
    EXPECT_NEAR(child.transform().position().x, 11, 1e-5) << "the world pose is kept";
    Quat before = child.transform().rotation();
    child.transform().lookAt(child.transform().position());
    EXPECT_EQ(child.transform().rotation(), before) << "looking at oneself changes nothing";
    // A zero vector has no direction; dividing by its length would give NaN, so it has to come
    // back as zero.
    EXPECT_EQ(Vec3::zero().normalized(), Vec3::zero());
    // Halfway between no turn and 90 degrees is 45 degrees about the same axis.
    Quat half = Quat::slerp(Quat::identity(), Quat::angleAxis(90, Vec3::up()), 0.5f);
    EXPECT_NEAR(angleBetween(half, Quat::angleAxis(45, Vec3::up())), 0, 1e-3);
    Vec3 e = Quat::euler({10, 20, 30}).eulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
}

// The disabled recorder "off" is passed over, and the Ticker between the recorders takes Ping but
// has no Take. Delivery goes on past both to "last".
TEST_F(EngineTest, AMessageReachesEveryEnabledBehaviourWithTheMethodInComponentOrder) {
    load({{"objects",
           {{{"name", "A"},
             {"components",
              {recorder("first"),
               {{"type", "Ticker"}},
               {{"type", "Recorder"}, {"label", "off"}, {"enabled", false}},
               recorder("last")}}}}}});
    steps(1);
    GameObject* a = world.find("A");
    calls().clear();
    a->sendMessage("Ping");
    EXPECT_EQ(calls(), (std::vector<std::string>{"first.Ping", "last.Ping"}));
    EXPECT_EQ(a->getComponent<Ticker>()->pings, 1);

    calls().clear();
    a->sendMessage("Take", 2.5f);
    EXPECT_EQ(calls(), (std::vector<std::string>{"first.Take", "last.Take"}));
    // Asking for a Recorder gives the first one on the object, here "first".
    EXPECT_FLOAT_EQ(a->getComponent<Recorder>()->received, 2.5f);

    calls().clear();
    // A message that nobody takes is dropped quietly: it adds no call and no error line.
    a->sendMessage("NoSuchMethod");
    a->sendMessage("Take"); // no argument for a method that needs one: nobody takes it
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(world.log().errorCount(), 0);
}

} // namespace steppe::testing
