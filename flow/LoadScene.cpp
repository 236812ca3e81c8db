#include "flow/LoadScene.h"

#include "flow/LoadingScreen.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

namespace steppe {

void LoadScene::describe(Describe<LoadScene>& d) {
    d.field("UseLevelSystem", &LoadScene::UseLevelSystem);
    d.field("kilittexture", &LoadScene::kilittexture);
    d.field("Leveller", &LoadScene::Leveller);
    d.method("ChangeToScene", &LoadScene::ChangeToScene);
    d.check([](const LoadScene& changer, ValidationReport& report) {
        // Every level's button is marked by its place in the list, so a short list leaves levels unmarked.
        if (changer.UseLevelSystem && changer.Leveller.size() < 60)
            report.refuse("Leveller",
                          "the level-select screen needs the buttons of all 60 levels; the list holds " +
                              std::to_string(changer.Leveller.size()));
    });
}

void LoadScene::Start() {
    // Every scene with a scene changer starts with time running.
    world().setTimeScale(1);
    // Only the level-select screen marks its buttons.
    if (!UseLevelSystem) return;
    // Buttons of levels whose key is not 1 show the lock; level 1 never does.
    GuardedStore& guarded = world().service<StoreService>().guarded();
    for (int n = 2; n <= 60; ++n) {
        if (guarded.getInt("Level" + std::to_string(n)) == 1) continue;
        if (static_cast<size_t>(n - 1) < Leveller.size() && Leveller[n - 1])
            Leveller[n - 1]->sprite = kilittexture;
    }
}

void LoadScene::ChangeToScene(std::string sceneName) {
    if (sceneName == "Restart") LoadingScreen::LoadScene(world(), world().scenes().activeSceneName());
    if (sceneName == "Menu") LoadingScreen::LoadScene(world(), "Menu");
    if (sceneName == "Level1") LoadingScreen::LoadScene(world(), "Level1");
    for (int n = 2; n <= 60; ++n) {
        if (sceneName != "Level" + std::to_string(n)) continue;
        if (world().service<StoreService>().guarded().getInt(sceneName) == 1)
            LoadingScreen::LoadScene(world(), sceneName);
        else
            world().log().info("LevelKilitli!");
    }
}

STEPPE_COMPONENT(LoadScene)

} // namespace steppe
