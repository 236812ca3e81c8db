#pragma once

#include "app/InputScript.h"
#include "platform/engine/WorldService.h"

#include <iosfwd>
#include <memory>
#include <vector>

namespace steppe {

// The autoplay bot: plays the campaign from the splash, or the level it starts in, through the input layer
// alone. Each frame it reads the world as the last frame left it (positions, tags, health, buttons) and acts
// as a player would: the movement axes, "left shift", "e", and presses at a button's place on the screen,
// which whatever covers the button takes instead. Every action is a step an input script can hold, so a
// run is a pure function of the world and its steps replay it.
class Autoplay : public WorldService {
public:
    explicit Autoplay(World& world);
    ~Autoplay() override;
    // After the input script, before the widgets see the frame's touches.
    int priority() const override { return -90; }
    void applyInput() override;
    // A win or loss is told in the frame it came, so a run that ends there has its line.
    void endOfFrame() override;
    void sceneLoaded(const nlohmann::ordered_json& settings) override;

    // Where each win and loss is told, one line each; nowhere until set.
    void setReport(std::ostream& out);
    // Every action in the scene under way, as the steps of an input script.
    const std::vector<ScriptStep>& steps() const;
    // The same as an input script's JSON list.
    nlohmann::ordered_json script() const;

    // Sword reach the bot fights within, and how near a soldier is when the bot sweeps the horse's sword: a
    // little outside its ring, which the horse, still closing in, brings over him before the sweep ends.
    static constexpr float kFightRange = 2.2f;
    static constexpr float kHorseStrikeRange = 2.5f;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace steppe
