/*
 * Scene documents go in through the world's scene service, a bare SceneBuilder or the JSON reader,
 * and the tests check what is built and what is refused. A refusal is a SceneError, and the tests
 * compare or search its text, so the wording of messages is part of what is held fixed here.
 * Asynchronous loads move forward only with the world's steps, which makes the number of steps
 * between two checks matter. Tests that need their own options or a second run build their own
 * World instead of using the fixture's.
 */
#include "tests/platform/engine/EngineFixture.h"

#include "platform/engine/JsonFile.h"
#include "platform/engine/SceneBuilder.h"
#include "tests/support/RunSteppe.h"

#include <fstream>

namespace steppe::testing {

TEST_F(EngineTest, ReferencesAndEventListsResolveToHandles) {
    // The first object refers to "b" and "panel", which are listed after it, so references can
    // only be bound once the objects of the whole document are known.
    load({{"objects",
           {{{"id", "a"},
             {"name", "A"},
             {"components",
              {{{"type", "Recorder"},
                {"label", "a"},
                {"peer", {{"ref", "b"}}},
                {"onPing",
                 {{{"target", "b"}, {"component", "Recorder"}, {"method", "Take"}, {"arg", 2.5}},
                  {{"target", "b"}, {"component", "Recorder"}, {"method", "SetFlag"}},
                  {{"target", "panel"}, {"method", "setActive"}, {"arg", false}},
                  {{"target", "b"}, {"component", "Recorder"}, {"method", "enabled"}, {"arg", false}}}}}}}},
            {{"id", "b"}, {"name", "B"}, {"components", {recorder("b")}}},
            {{"id", "panel"}, {"name", "Panel"}}}}});
    auto* a = world.find("A")->getComponent<Recorder>();
    auto* b = world.find("B")->getComponent<Recorder>();
    // The document names an object, yet the handle holds that object's Recorder, because peer is a
    // component reference.
    EXPECT_EQ(a->peer.get(), b);
    // One invoke runs all four actions. Take has its own argument and receives 2.5 rather than the
    // event's true, while SetFlag has none and receives true.
    a->onPing.invoke(Value(true));
    EXPECT_FLOAT_EQ(b->received, 2.5f);
    EXPECT_TRUE(b->flag) << "an action without its own argument takes the event's value";
    // Finding by name passes over inactive objects, so the null result shows that setActive(false)
    // reached the panel.
    EXPECT_EQ(world.find("Panel"), nullptr);
    EXPECT_FALSE(b->enabled());
}

TEST_F(EngineTest, ACopyOfATemplatePointsIntoItself) {
    world.scenes().loadNow("Camp");
    auto* keeper = world.find("Keeper")->getComponent<Recorder>();
    GameObject* lantern = keeper->other.get();
    ASSERT_NE(lantern, nullptr);
    EXPECT_TRUE(lantern->isTemplate());
    EXPECT_EQ(world.findWithTag("Arrow"), nullptr) << "templates are not in the scene";
    // Loading the scene may already have recorded calls. Clearing them here means that the checks
    // below see only what the copy causes.
    calls().clear();
    GameObject& copy = world.instantiate(*lantern, Vec3{1, 2, 3}, Quat::identity());
    EXPECT_FALSE(copy.activeSelf()) << "the copy keeps the template's own active flag";
    // An inactive copy has not had its Awake yet. It runs inside the setActive(true) below, before
    // that call returns, so no step is needed.
    EXPECT_TRUE(calls().empty());
    copy.setActive(true);
    EXPECT_EQ(calls().front(), "lantern.Awake");
    auto* recorder = copy.getComponent<Recorder>();
    EXPECT_EQ(copy.name(), "Lantern");
    // References within the template are redirected to the copy: other leads to the copy's own
    // Flame child and peer to the copy's own Recorder. If they still led to the template, a change
    // made through the copy would alter the original.
    EXPECT_EQ(recorder->other.get(), copy.transform().find("Flame"));
    EXPECT_EQ(recorder->peer.get(), recorder);
    EXPECT_NEAR(copy.transform().position().y, 2, 1e-6);
    // The same search found nothing while only the template carried the tag.
    EXPECT_EQ(world.findWithTag("Arrow"), &copy);
}

TEST_F(EngineTest, AsynchronousLoadWaitsAtTheGate) {
    load({{"objects", {{{"name", "Old"}}}}});
    auto op = world.scenes().loadSceneAsync("Camp");
    ASSERT_TRUE(op);
    // The gate is closed before the first step, so the load cannot activate however many frames
    // pass.
    op->setAllowActivation(false);
    steps(5);
    EXPECT_EQ(world.scenes().activeSceneName(), "test");
    EXPECT_NE(world.find("Old"), nullptr);
    // Progress stops at 0.9 while the gate is closed. Code waiting for 1.0 before it opens the
    // gate would wait forever.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    op->setAllowActivation(true);
    // With the build finished and the gate open, a single step makes the switch. The operation is
    // done one step later, which gives the new scene a frame of its own first.
    world.step(kFrame);
    EXPECT_EQ(world.scenes().activeSceneName(), "Camp");
    EXPECT_NE(world.find("Keeper"), nullptr);
    EXPECT_FALSE(op->isDone()) << "done is reported from the next frame on";
    world.step(kFrame);
    EXPECT_TRUE(op->isDone());
}

TEST_F(EngineTest, ANewerAsynchronousLoadCancelsAnOlderOne) {
    auto first = world.scenes().loadSceneAsync("Camp");
    first->setAllowActivation(false);
    steps(1);
    // Asking for a second load cancels the first, although the first is still held at its gate.
    auto second = world.scenes().loadSceneAsync("Empty");
    // Opening the gate of the cancelled load must change nothing. If it were still alive, Camp
    // could become active in place of Empty.
    first->setAllowActivation(true);
    steps(3);
    EXPECT_EQ(world.scenes().activeSceneName(), "Empty");
    // A cancelled load does not report done, even after steps that complete the newer one.
    EXPECT_FALSE(first->isDone());
    EXPECT_TRUE(second->isDone());
}

// A scene file that is there but refused: the load reports done in the next frame, the old scene runs on,
// so a loading screen waiting on it fades out instead of holding forever.
TEST(AsynchronousLoadRefused, IsDoneInTheNextFrameWithTheOldSceneStillActive) {
    WorldOptions options = fixtureOptions();
    // The refused file lives in a scene folder outside the content folder, so the world has to be
    // told of that folder.
    options.sceneDirs = {STEPPE_SOURCE_DIR "/tests/fixtures/scenes"};
    World world(options);
    std::vector<std::string> errors;
    // The listener is added before any load, so the single error expected below is the only one in
    // the whole run up to that check.
    world.trace().addListener([&](const Trace::Line& line) {
        if (line["kind"] == "log" && line["level"] == "error") errors.push_back(line["text"]);
    });
    world.scenes().loadDocument({{"objects", {{{"name", "Old"}}}}}, "test.json");
    auto op = world.scenes().loadSceneAsync("Broken");
    ASSERT_TRUE(op) << "the file is there; its build is what fails";
    world.step(kFrame);
    // The failure is known within the step that meets it, while done follows a step later, the
    // same delay as for a load that succeeds.
    EXPECT_TRUE(op->failed());
    EXPECT_FALSE(op->isDone()) << "done is reported from the next frame on";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Broken.json"), std::string::npos) << errors[0];
    world.step(kFrame);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(world.scenes().activeSceneName(), "test");
    EXPECT_NE(world.find("Old"), nullptr);
    EXPECT_EQ(world.scenes().refusedLoads(), 1);
}

// One refused document with the pieces of text its message must contain. Each piece is searched
// for separately, so their order and the words between them are free.
struct BadScene {
    const char* what;
    Json document;
    std::vector<std::string> mentions;
};

TEST_F(EngineTest, BadScenesAreRefusedWholeWithOneMessageNamingThePlace) {
    // The object has the id "a" so that the event cases can target the object itself. Their target
    // then resolves, and only the method or its argument is at fault.
    auto withComponent = [](Json component) {
        return Json{{"objects", {{{"id", "a"}, {"name", "Hero"}, {"components", {component}}}}}};
    };
    // Each document has one fault, and the mentions say how closely the message must locate it.
    // For the reference to an object without the component, the document refers to the id "rock"
    // but the message must give the name "Rock".
    std::vector<BadScene> cases = {
        {"unknown type", withComponent({{"type", "Dragon"}}), {"Hero", "Dragon"}},
        {"unknown field", withComponent({{"type", "Recorder"}, {"wings", 2}}), {"Hero", "Recorder", "wings"}},
        {"wrong value type",
         withComponent({{"type", "Recorder"}, {"count", "many"}}),
         {"Recorder", "count", "integer"}},
        {"out of range", withComponent({{"type", "Recorder"}, {"count", 500}}), {"Recorder", "count", "100"}},
        {"unresolved reference",
         withComponent({{"type", "Recorder"}, {"other", {{"ref", "ghost"}}}}),
         {"Recorder", "other", "ghost"}},
        {"reference to an object without the component",
         Json{{"objects",
               {{{"name", "Hero"}, {"components", {{{"type", "Recorder"}, {"peer", {{"ref", "rock"}}}}}}},
                {{"id", "rock"}, {"name", "Rock"}}}}},
         {"Hero", "Recorder", "peer", "Rock"}},
        {"unknown method",
         withComponent({{"type", "Recorder"},
                        {"onPing", {{{"target", "a"}, {"component", "Recorder"}, {"method", "Fly"}}}}}),
         {"Recorder", "onPing", "Fly"}},
        {"argument of the wrong kind",
         withComponent(
             {{"type", "Recorder"},
              {"onPing", {{{"target", "a"}, {"component", "Recorder"}, {"method", "Take"}, {"arg", "x"}}}}}),
         {"onPing", "Take"}},
        {"template outside the folder",
         withComponent({{"type", "Recorder"}, {"other", {{"template", "../secrets"}}}}),
         {"other", "not allowed"}},
        {"unknown object key",
         Json{{"objects", {{{"name", "Hero"}, {"colour", "red"}}}}},
         {"Hero", "colour"}},
    };
    // This scene stays active through all the cases, so a refusal that disturbed it would also
    // show in the cases after it.
    load({{"objects", {{{"name", "Standing"}}}}});
    for (auto& c : cases) {
        try {
            world.scenes().loadDocument(c.document, "bad.json");
            // ADD_FAILURE records the failure without leaving the test, so the remaining cases
            // still run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const SceneError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find("bad.json"), std::string::npos) << c.what << ": " << message;
            for (auto& m : c.mentions)
                EXPECT_NE(message.find(m), std::string::npos) << c.what << ": " << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
        }
        EXPECT_NE(world.find("Standing"), nullptr) << c.what << ": the running scene is untouched";
        // The faulty object is called Hero in every case, so finding that name would mean that
        // part of a refused scene had entered the world.
        EXPECT_EQ(world.find("Hero"), nullptr) << c.what << ": nothing half-loaded";
    }
}

TEST_F(EngineTest, TypesCheckTheirOwnRulesAtLoad) {
    // The builder works without a world: it returns the objects and warnings it made, or throws,
    // and activates nothing.
    SceneBuilder builder(fixtureOptions().contentDir);
    auto one = [](Json component) {
        return Json{{"objects", {{{"name", "Hero"}, {"components", {component}}}}}};
    };
    // A warning does not stop the build. The scene is returned and the message travels with it in
    // warnings.
    BuiltScene warned = builder.buildScene(one({{"type", "Recorder"}, {"label", ""}}), "w.json");
    ASSERT_EQ(warned.warnings.size(), 1u);
    EXPECT_EQ(warned.warnings[0], "w.json: object \"Hero\", component Recorder: label is empty");
    try {
        // The message expected here is the type's own, not that of a field's range, so a value can
        // be refused by a rule beyond the limits of its field.
        builder.buildScene(one({{"type", "Recorder"}, {"count", 13}}), "r.json");
        ADD_FAILURE() << "accepted";
    } catch (const SceneError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "r.json: object \"Hero\", component Recorder: count 13 brings bad luck");
    }
}

TEST_F(EngineTest, TheSceneWidePassSeesBoundReferencesAndTheSceneFolders) {
    // The second argument adds scene folders to the content folder. Camp has to be found in one
    // and Wander in the other.
    SceneBuilder builder(fixtureOptions().contentDir, {STEPPE_SOURCE_DIR "/tests/fixtures/scenes"});
    auto scene = [](Json hero) {
        // update overwrites keys that are already there, so type and label are the same in every
        // case and only the remaining fields vary.
        hero.update({{"type", "Recorder"}, {"label", "hero"}});
        // Stranger and Friend are listed after Hero, yet Hero's check depends on a value of the
        // one it refers to. It can therefore run only after all the objects are built and their
        // references bound.
        return Json{{"objects",
                     {{{"name", "Hero"}, {"components", {hero}}},
                      {{"id", "s"}, {"name", "Stranger"}, {"components", {recorder("stranger")}}},
                      {{"id", "f"}, {"name", "Friend"}, {"components", {recorder("friend")}}}}}};
    };
    struct Case {
        const char* what;
        Json hero;
        std::string refusal; // empty: accepted
    };
    const Case cases[] = {
        {"a scene of the content folder", {{"nextScene", "Camp"}}, ""},
        {"a scene of a scene folder", {{"nextScene", "Wander"}}, ""},
        {"no scene name set", Json::object(), ""},
        {"a scene that is not there",
         {{"nextScene", "Camp2"}},
         "s.json: object \"Hero\", component Recorder, field nextScene: no scene \"Camp2\""},
        {"a path for a name", {{"nextScene", "../Camp"}}, "field nextScene: \"../Camp\" is not a scene name"},
        {"a referenced component's own value",
         {{"peer", {{"ref", "s"}}}},
         "field peer: a stranger is no peer"},
        {"a good peer", {{"peer", {{"ref", "f"}}}}, ""},
    };
    for (const Case& c : cases) {
        try {
            builder.buildScene(scene(c.hero), "s.json");
            // This line is reached only when the build was accepted, so any case with a refusal
            // text fails here.
            EXPECT_EQ(c.refusal, "") << c.what << ": accepted";
        } catch (const SceneError& e) {
            // This check is needed beside the next one: searching for an empty text succeeds in
            // any message, so an unexpected refusal would otherwise pass unnoticed.
            EXPECT_NE(c.refusal, "") << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// A scene's includes are read as if written first in it: their objects, then its own, and their settings
// under its own. Placeholders take the include's values, else the part's defaults.
TEST_F(EngineTest, AnIncludedPartComesBeforeTheScenesOwnObjects) {
    SceneBuilder builder(fixtureOptions().contentDir);
    // The same part is included twice. The first include gives no label and falls back to the
    // part's default, while the second becomes "guard", the id that Visitor's reference needs.
    Json document = Json::parse(R"({
        "include": [{"part": "keeper", "with": {"count": 2}},
                    {"part": "keeper", "with": {"label": "guard", "count": 3}}],
        "settings": {"fog": {"density": 0.02}},
        "objects": [{"name": "Visitor", "components": [{"type": "Recorder", "peer": {"ref": "guard"}}]}]})");
    BuiltScene built = builder.buildScene(document, "inc.json");
    std::vector<std::string> names;
    for (auto& object : built.objects)
        names.push_back(object->name());
    EXPECT_EQ(names, (std::vector<std::string>{"keeper", "guard", "Visitor"}));
    // Values are bound for each include separately: the second keeper has count 3, not the 2 given
    // to the first.
    EXPECT_EQ(built.objects[1]->getComponent<Recorder>()->count, 3);
    EXPECT_EQ(built.settings["gravity"], Json::parse("[0, -5, 0]"));
    // Settings are merged key by key. The scene gives only the density, so enabled comes from the
    // part and is not lost when the scene's own fog is laid over it.
    EXPECT_EQ(built.settings["fog"], Json::parse(R"({"enabled": true, "density": 0.02})"));

    struct Case {
        const char* what;
        const char* include;
        const char* fault;
    };
    // The messages count includes from one, so the first entry of the list is "include 1". The
    // first two cases read two pieces of the message for the same misspelt part.
    const Case cases[] = {
        {"a misspelt part", R"(["keper"])", "bad.json: include 1 (\"keper\"): no part \"keper\""},
        {"the nearest part is named", R"(["keper"])", "(did you mean `keeper`?)"},
        {"a placeholder nothing binds", R"(["keeper"])", "include 1 (\"keeper\"): nothing binds ${count}"},
        {"a path for a name", R"(["../scenes/Camp"])", "a part's name is letters, digits"},
        {"an entry of the wrong shape", R"([{"name": "keeper"}])", "an include is a part's name or"},
        {"a misspelt key", R"([{"part": "keeper", "width": {"count": 1}}])", "did you mean `with`?"},
        {"not a list", R"("keeper")", "\"include\" must be a list"},
    };
    for (const Case& c : cases) {
        // The object list is present and empty, which leaves the include as the only possible
        // fault.
        Json bad = {{"include", Json::parse(c.include)}, {"objects", Json::array()}};
        try {
            builder.buildScene(bad, "bad.json");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST_F(EngineTest, MalformedJsonNamesTheLine) {
    TempDir temp;
    auto file = temp.path / "malformed.json";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before it is read. The fault is the comma before the closing brace, on the third line.
    std::ofstream(file) << "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}\n";
    try {
        JsonFile::read(file);
        ADD_FAILURE() << "accepted";
    } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
}

TEST(JsonFileLimits, HoldWhereverTheyAreMetAndLeaveTheDocumentAsTheLibraryReadsIt) {
    // For example, a depth of 2 gives "[[]]".
    auto nested = [](int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); };
    struct Case {
        std::string text;
        std::string refusal; // empty: read, and equal to the library's own reading
    };
    const Case cases[] = {
        {R"({"a": {"b": 1, "c": [{"b": 2}, {"b": 3}]}, "b": null, "z": 1.5, "y": "text"})", ""},
        {R"({"a": {"b": 1, "b": 2}})", "f.json: the key \"b\" is written twice in one object"},
        {R"([{"k": 1}, {"k": 2, "j": {}, "k": 3}])", "f.json: the key \"k\" is written twice in one object"},
        {nested(JsonFile::kMaxDepth), ""},
        {nested(JsonFile::kMaxDepth + 1), "f.json: nested deeper than 64 levels"},
        {"[1e999]", "f.json: holds a number too large to read"},
        {"{\"a\": 1}\n x", "f.json: line 2, column 2: not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Json read = JsonFile::parse(c.text, "f.json");
            EXPECT_EQ(c.refusal, "");
            // Comparing the dumped text also checks the order of keys and the form of numbers, not
            // just equal values.
            EXPECT_EQ(read.dump(), Json::parse(c.text).dump());
        } catch (const SceneError& e) {
            EXPECT_EQ(std::string(e.what()), c.refusal);
        }
    }
}

TEST_F(EngineTest, DeeplyNestedObjectsAreRefusedNotOverflowed) {
    Json object = {{"name", "Leaf"}};
    // The tree is built from the leaf outwards, each round wrapping the last object as a child. No
    // text is parsed, so the refusal has to come from loading the document itself.
    for (int i = 0; i < 200; ++i)
        object = Json{{"name", "N"}, {"children", {object}}};
    EXPECT_THROW(world.scenes().loadDocument({{"objects", {object}}}, "deep.json"), SceneError);
}

TEST(AsynchronousLoadTiming, ABuildSlowInWallTimeActivatesInTheSameFrame) {
    // Each run has a world of its own, so the delay is the only difference between the two.
    auto traceOf = [](int buildDelayMs) {
        WorldOptions options = fixtureOptions();
        options.deterministicLoads = true;
        options.buildDelayMs = buildDelayMs;
        World world(options);
        std::vector<std::string> lines;
        // The listener is in place before the first load, so the comparison covers the trace from
        // that load onwards.
        world.trace().addListener([&](const Trace::Line& line) { lines.push_back(line.dump()); });
        world.scenes().loadDocument({{"objects", {{{"name", "Old"}}}}}, "test.json");
        auto op = world.scenes().loadSceneAsync("Camp");
        std::vector<std::string> progress;
        for (int i = 0; i < 4; ++i) {
            world.step(kFrame);
            // Progress and done are noted after each step, so an activation one frame early or
            // late changes the list even if the trace lines were the same.
            progress.push_back(std::to_string(op->progress()) + (op->isDone() ? " done" : ""));
        }
        lines.insert(lines.end(), progress.begin(), progress.end());
        return lines;
    };
    EXPECT_EQ(traceOf(300), traceOf(0));
}

} // namespace steppe::testing
