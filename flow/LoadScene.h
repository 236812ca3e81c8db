#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/ui/Image.h"

#include <string>
#include <vector>

namespace steppe {

// The one scene change of the menus, behind the loading screen; on the level-select screen it also marks
// the locked level buttons.
class LoadScene : public Behaviour {
public:
    bool UseLevelSystem = false;
    std::string kilittexture;
    std::vector<Ref<Image>> Leveller;

    void Start() override;
    void ChangeToScene(std::string sceneName);

    static void describe(Describe<LoadScene>& d);
};

} // namespace steppe
