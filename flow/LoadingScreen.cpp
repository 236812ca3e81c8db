#include "flow/LoadingScreen.h"

#include "platform/device/Device.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

#include <algorithm>

namespace steppe {

void LoadingScreen::describe(Describe<LoadingScreen>& d) {
    d.field("bar", &LoadingScreen::bar).expected();
    d.field("panel", &LoadingScreen::panel);
    d.field("bg1", &LoadingScreen::bg1);
    d.field("bg2", &LoadingScreen::bg2);
    d.field("bg3", &LoadingScreen::bg3);
    d.field("horse", &LoadingScreen::horse);
    d.field("text", &LoadingScreen::text).required();
    d.field("animationSpeed", &LoadingScreen::animationSpeed).atLeast(0.01);
    d.field("NotConnected", &LoadingScreen::NotConnected);
    d.field("LoadBar", &LoadingScreen::LoadBar);
    d.field("logo", &LoadingScreen::logo);
    d.field("loadbar", &LoadingScreen::loadbar);
    d.field("loadbarin", &LoadingScreen::loadbarin).required();
    d.method("ConnectionTest", &LoadingScreen::ConnectionTest);
}

namespace {

void setAlpha(const Ref<Graphic>& graphic, float alpha) {
    if (graphic) graphic->color.a = alpha;
}
void addAlpha(const Ref<Graphic>& graphic, float change) {
    if (graphic) graphic->color.a += change;
}
// An empty reference counts as alpha 0. For loadbarin that would keep the gate shut for good, and
// for text it would end the fade-out in its first frame; describe marks both as required.
float alphaOf(const Ref<Graphic>& graphic) {
    return graphic ? graphic->color.a : 0;
}

} // namespace

LoadingScreen::~LoadingScreen() {
    // Compared by handle, not resolved: the world may be tearing down. A handle left behind would outlive
    // the world it points into (tests run several).
    if (instance == Ref<LoadingScreen>(this)) instance.reset();
}

// Later scene changes reuse the screen without coming through here, so they fade in from wherever
// the last fade-out left the alphas.
void LoadingScreen::Awake() {
    LoadBar = 0;
    for (const Ref<Graphic>& g : {Ref<Graphic>(panel), Ref<Graphic>(horse), Ref<Graphic>(text),
                                  Ref<Graphic>(logo), Ref<Graphic>(loadbar), Ref<Graphic>(loadbarin)})
        setAlpha(g, 0);
}

void LoadingScreen::OnEnable() {
    int pick = world().random().range(0, 3);
    const std::string& background = pick == 0 ? bg1 : pick == 1 ? bg2 : bg3;
    if (panel) panel->sprite = background;
}

void LoadingScreen::LoadScene(World& world, std::string_view sceneName) {
    // The screen is made once, on first use, and kept for every later change.
    if (!instance) {
        GameObject* screenTemplate = world.loadTemplate("LoadingScreen");
        if (!screenTemplate) return;
        GameObject& screen = world.instantiate(*screenTemplate);
        world.keepAcrossScenes(screen);
        instance = screen.getComponent<LoadingScreen>();
        if (!instance) {
            world.log().error("the LoadingScreen template has no LoadingScreen");
            return;
        }
    }
    // Shown, with a background drawn afresh.
    instance->gameObject().setActive(true);
    // The next scene loads behind the closed gate. A name the engine refuses leaves no screen hanging.
    instance->loadingProcess = world.scenes().loadSceneAsync(sceneName);
    if (!instance->loadingProcess) {
        instance->gameObject().setActive(false);
        return;
    }
    instance->loadingProcess->setAllowActivation(false);
}

void LoadingScreen::Update() {
    if (!loadingProcess) return;
    if (!loadingProcess->isDone()) {
        // Fading in, on unscaled time: a menu that stops time meanwhile must not hold the gate shut for good.
        float change = animationSpeed * static_cast<float>(time().unscaledDeltaTime);
        for (const Ref<Graphic>& g : {Ref<Graphic>(panel), Ref<Graphic>(horse), Ref<Graphic>(text),
                                      Ref<Graphic>(logo), Ref<Graphic>(loadbar), Ref<Graphic>(loadbarin)})
            addAlpha(g, change);
        // The bar follows the fade, not the progress of the load. At the default speed of 1.25,
        // loadbarin reaches alpha 0.5 after 0.4 s, giving a half-length bar, and 1 after 0.8 s,
        // when the gate opens. The limit keeps a last step beyond 1 from stretching the bar.
        LoadBar = std::min(alphaOf(Ref<Graphic>(loadbarin)), 1.0f);
        if (bar) bar->transform().setLocalScale({LoadBar, 1, 1});
        if (alphaOf(Ref<Graphic>(loadbarin)) >= 1) loadingProcess->setAllowActivation(true);
        return;
    }
    // Fading out, on scaled time: while offline the time scale is 0 and the screen holds.
    ConnectionTest();
    float change = animationSpeed * static_cast<float>(time().deltaTime);
    for (const Ref<Graphic>& g : {Ref<Graphic>(panel), Ref<Graphic>(horse), Ref<Graphic>(logo),
                                  Ref<Graphic>(loadbar), Ref<Graphic>(loadbarin), Ref<Graphic>(text)})
        addAlpha(g, -change);
    // The text alone decides when the fade-out is over.
    if (alphaOf(Ref<Graphic>(text)) <= 0) gameObject().setActive(false);
}

// Called in every frame of the fade-out, it sets the time scale each time, so while the network is
// reachable a time scale changed by other code goes back to 1.
void LoadingScreen::ConnectionTest() {
    bool reachable = world().service<Device>().reachability() != NetworkReachability::NotReachable;
    world().setTimeScale(reachable ? 1 : 0);
    if (NotConnected) NotConnected->setActive(!reachable);
    if (horse) horse->setEnabled(reachable);
}

STEPPE_COMPONENT(LoadingScreen)

} // namespace steppe
