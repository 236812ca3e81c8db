#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace steppe {

// A panel of three level buttons that load their level directly, without the loading screen.
class LevelKilit : public Behaviour {
public:
    std::string kilittexture;
    std::vector<Ref<Image>> Leveller;
    std::vector<Ref<Text>> LevelSayilari;

    void Start() override;
    void LevelAc(std::string kacincilevel);

    static void describe(Describe<LevelKilit>& d);
};

} // namespace steppe
