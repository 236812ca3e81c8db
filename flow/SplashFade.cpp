/*
 * Runs a timed splash: the Splash routine sets the order, crossFade records a fade, and Update
 * carries it out frame by frame before the next scene loads.
 */
#include "flow/SplashFade.h"

#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneView.h"
#include "platform/engine/World.h"

#include <algorithm>

namespace steppe {

namespace {
void checkLoadLevel(const SplashFade& splash, const SceneView& scene, ValidationReport& report) {
    checkSceneName(scene, "loadLevel", splash.loadLevel, report);
}
} // namespace

void SplashFade::describe(Describe<SplashFade>& d) {
    d.field("splashImage", &SplashFade::splashImage);
    d.field("loadLevel", &SplashFade::loadLevel).required();
    d.method("FadeIn", &SplashFade::FadeIn);
    d.method("FadeOut", &SplashFade::FadeOut);
    d.method("Yukle", &SplashFade::Yukle);
    d.checkScene(&checkLoadLevel);
}

void SplashFade::Start() {
    startRoutine(Splash());
}

Routine SplashFade::Splash() {
    // Has to come before FadeIn, because crossFade takes the current opacity as its starting
    // point.
    if (splashImage) splashImage->color.a = 0;
    FadeIn();
    co_await wait(2.5);
    FadeOut();
    // Slightly shorter than the 3.4 s fade, so loading is requested at 5.85 s with opacity near
    // 0.015.
    co_await wait(3.35);
    Yukle();
    co_await wait(5.5);
}

void SplashFade::FadeIn() {
    crossFade(1, 1.5);
}

void SplashFade::FadeOut() {
    crossFade(0, 3.4);
}

void SplashFade::Yukle() {
    world().scenes().loadScene(loadLevel);
}

// Starting from the present opacity lets a new fade replace an unfinished one without a jump.
void SplashFade::crossFade(float alpha, double duration) {
    fadeFrom_ = splashImage ? splashImage->color.a : 0;
    fadeTo_ = alpha;
    fadeDuration_ = duration;
    fadeElapsed_ = 0;
}

// The drawn opacity moves towards its target on scaled time.
void SplashFade::Update() {
    // A duration of 0 means no fade has been asked for yet.
    if (!splashImage || fadeDuration_ <= 0) return;
    fadeElapsed_ += time().deltaTime;
    double share = std::min(1.0, fadeElapsed_ / fadeDuration_);
    splashImage->color.a = fadeFrom_ + (fadeTo_ - fadeFrom_) * static_cast<float>(share);
}

STEPPE_COMPONENT(SplashFade)

} // namespace steppe
