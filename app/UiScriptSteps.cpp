#include "app/UiScriptSteps.h"

#include "app/InputScript.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"

#include <cmath>

namespace steppe {

namespace {

using Json = nlohmann::ordered_json;
using Result = std::optional<std::string>;

std::optional<TouchPhase> phaseNamed(const std::string& name) {
    if (name == "began") return TouchPhase::Began;
    if (name == "moved") return TouchPhase::Moved;
    if (name == "stationary") return TouchPhase::Stationary;
    if (name == "ended") return TouchPhase::Ended;
    if (name == "canceled") return TouchPhase::Canceled;
    return std::nullopt;
}

Vec2 pointOf(const Json& body) {
    return {body["x"].get<float>(), body["y"].get<float>()};
}

std::string noObject(const std::string& name) {
    return "no active object named " + quotedName(name);
}

Result click(World& world, const ScriptStep& step) {
    std::string name = step.body.get<std::string>();
    GameObject* object = world.find(name);
    if (!object) return noObject(name);
    if (!object->getComponent<Selectable>()) return quotedName(name) + " has no button";
    // Not interactable or disabled: the press is ignored, as the player's would be.
    world.service<UiSystem>().click(*object);
    return std::nullopt;
}

Result value(World& world, const ScriptStep& step) {
    std::string name = step.body["object"].get<std::string>();
    const Json& v = step.body["value"];
    GameObject* object = world.find(name);
    if (!object) return noObject(name);
    if (auto* slider = object->getComponent<Slider>()) {
        if (!v.is_number()) return "a slider's value is a number";
        if (slider->acceptsPlayer()) slider->setValue(v.get<float>());
    } else if (auto* toggle = object->getComponent<Toggle>()) {
        if (!v.is_boolean()) return "a toggle's value is true or false";
        if (toggle->acceptsPlayer()) toggle->setIsOn(v.get<bool>());
    } else if (auto* dropdown = object->getComponent<Dropdown>()) {
        if (!v.is_number() || std::floor(v.get<double>()) != v.get<double>())
            return "a drop-down's value is a whole number";
        if (dropdown->acceptsPlayer()) dropdown->setValue(v.get<int>());
    } else {
        return quotedName(name) + " has no slider, toggle or drop-down";
    }
    return std::nullopt;
}

Result drag(World& world, const ScriptStep& step) {
    std::string name = step.body["object"].get<std::string>();
    GameObject* object = world.find(name);
    if (!object) return noObject(name);
    UiSystem& ui = world.service<UiSystem>();
    if (step.body.contains("phase"))
        ui.endDragObject(*object);
    else
        ui.dragObject(*object, pointOf(step.body));
    return std::nullopt;
}

Result touch(World& world, const ScriptStep& step) {
    // The widget system must exist before the frame's dispatch, or the first touch would go unseen.
    world.service<UiSystem>();
    int finger = step.body.contains("finger") && step.body["finger"].is_number_integer()
                     ? step.body["finger"].get<int>()
                     : 0;
    world.service<Input>().touch(finger, *phaseNamed(step.body["phase"].get<std::string>()),
                                 pointOf(step.body));
    return std::nullopt;
}

Result mouse(World& world, const ScriptStep& step) {
    world.service<UiSystem>();
    Input& input = world.service<Input>();
    input.setMousePosition(pointOf(step.body));
    const std::string phase = step.body.value("phase", "moved");
    const int button = step.body.value("button", 0);
    if (phase == "began") input.pressMouseButton(button);
    if (phase == "ended") input.releaseMouseButton(button);
    return std::nullopt;
}

Result axis(World& world, const ScriptStep& step) {
    Input& input = world.service<Input>();
    for (auto& [name, v] : step.body.items())
        input.setAxis(name, v.get<float>());
    return std::nullopt;
}

} // namespace

void addUiScriptSteps(ScriptedInput& scripted) {
    scripted.handle("click", click);
    scripted.handle("value", value);
    scripted.handle("drag", drag);
    scripted.handle("touch", touch);
    scripted.handle("mouse", mouse);
    scripted.handle("axis", axis);
    scripted.handle("key", [](World& world, const ScriptStep& step) -> Result {
        world.service<Input>().tapKey(step.body.get<std::string>());
        return std::nullopt;
    });
    scripted.handle("keyDown", [](World& world, const ScriptStep& step) -> Result {
        world.service<Input>().pressKey(step.body.get<std::string>());
        return std::nullopt;
    });
    scripted.handle("keyUp", [](World& world, const ScriptStep& step) -> Result {
        world.service<Input>().releaseKey(step.body.get<std::string>());
        return std::nullopt;
    });
    scripted.handle("focus", [](World& world, const ScriptStep& step) -> Result {
        world.service<Input>().setFocus(step.body.get<bool>());
        return std::nullopt;
    });
}

} // namespace steppe
