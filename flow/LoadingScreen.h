#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>
#include <string_view>

namespace steppe {

class AsyncLoad;

// The screen over every scene change: made once from the "LoadingScreen" template and kept across scenes.
// It fades in while the next scene loads, lets it take over once fully shown, and fades out over it.
class LoadingScreen : public Behaviour {
public:
    inline static Ref<LoadingScreen> instance;

    Ref<Image> bar;
    Ref<Image> panel;
    std::string bg1;
    std::string bg2;
    std::string bg3;
    Ref<Image> horse;
    Ref<Text> text;
    float animationSpeed = 1.25f;
    ObjectRef NotConnected;
    float LoadBar = 0;
    Ref<Image> logo;
    Ref<Image> loadbar;
    Ref<Image> loadbarin;
    std::shared_ptr<AsyncLoad> loadingProcess;

    ~LoadingScreen() override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    static void LoadScene(World& world, std::string_view sceneName);
    void ConnectionTest();

    static void describe(Describe<LoadingScreen>& d);
};

} // namespace steppe
