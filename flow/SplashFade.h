#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/ui/Image.h"

#include <string>

namespace steppe {

// The launch scene's splash: the picture fades in and out, then the next scene loads.
class SplashFade : public Behaviour {
public:
    Ref<Image> splashImage;
    std::string loadLevel;

    void Start() override;
    void Update() override;
    void FadeIn();
    void FadeOut();
    void Yukle();

    static void describe(Describe<SplashFade>& d);

private:
    Routine Splash();
    void crossFade(float alpha, double duration);

    float fadeFrom_ = 0;
    float fadeTo_ = 0;
    double fadeDuration_ = 0;
    double fadeElapsed_ = 0;
};

} // namespace steppe
