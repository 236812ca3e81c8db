/*
 * Carries out an input script's widget and device steps on the running world. The widget handlers
 * look up their object by name, check the step against its component, and then go one of two ways:
 * straight to the widget, or, while asPlayer holds, as mouse presses and touches sent through
 * Input at the widget's place on screen. On the second way a step that a pointer could not make is
 * refused with a reason. A handler returns nullopt when the step was made or ignored, and the
 * error text otherwise. The drag handler alone keeps state from one step to the next, in a
 * PlayerDrags that its calls share.
 */
#include "app/UiScriptSteps.h"

#include "app/InputScript.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>

namespace steppe {

namespace {

using Json = nlohmann::ordered_json;
using Result = std::optional<std::string>;

// Names must match exactly, in lower case; anything else gives nullopt.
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

// While recording, a widget step is made as a player's pointer would make it, through the input layer, so
// that the recording holds it and replays it the same way.
bool asPlayer(World& world) {
    return world.service<ScriptedInput>().asPlayer();
}

// A player presses a widget at its centre.
Vec2 centreOf(const GameObject& object) {
    auto* rect = object.getComponent<RectTransform>();
    // An object without a RectTransform gives a default point. It is never pressed there, because
    // pressAsPlayer and dragAsPlayer refuse such an object before sending input.
    return rect ? rect->screenRect().center() : Vec2{};
}

std::string pointText(Vec2 point) {
    std::ostringstream text;
    text << '(' << point.x << ", " << point.y << ')';
    return text.str();
}

// A pointer that goes down at the point clicks `wanted`, or the step cannot be made by a player.
Result pressReaches(World& world, const GameObject& wanted, Vec2 point) {
    UiSystem& ui = world.service<UiSystem>();
    // The click target decides the answer. The topmost widget is looked up only to tell the
    // script's writer what lies in the way, and is null where no widget is under the point.
    if (ui.clickTargetAt(point) == &wanted) return std::nullopt;
    GameObject* top = ui.topmostAt(point);
    return "cannot be recorded: a player's press at " + pointText(point) + " reaches " +
           (top ? quotedName(top->name()) : std::string("no widget")) + ", not " + quotedName(wanted.name());
}

// A click of the mouse at the point: down and up in one frame.
void pressAt(World& world, Vec2 point) {
    Input& input = world.service<Input>();
    // The position goes first, so that the press and the release both happen at the point and not
    // where the mouse was before.
    input.setMousePosition(point);
    input.pressMouseButton(0);
    input.releaseMouseButton(0);
}

// Clicks the object `times` times at one point, all within the same step. Both checks come before
// the first press, so a refused step has sent no input. With `times` at 0 the checks still run and
// the step succeeds without a press.
Result pressAsPlayer(World& world, const GameObject& object, Vec2 point, int times = 1) {
    if (!object.getComponent<RectTransform>())
        return "cannot be recorded: " + quotedName(object.name()) + " is no widget a pointer can press";
    if (auto error = pressReaches(world, object, point)) return error;
    for (int i = 0; i < times; ++i)
        pressAt(world, point);
    return std::nullopt;
}

Result click(World& world, const ScriptStep& step) {
    std::string name = step.body.get<std::string>();
    GameObject* object = world.find(name);
    if (!object) return noObject(name);
    // Checked ahead of the asPlayer branch, so a script naming the wrong object gets the same
    // error whether or not the run is being recorded.
    if (!object->getComponent<Selectable>()) return quotedName(name) + " has no button";
    if (asPlayer(world)) return pressAsPlayer(world, *object, centreOf(*object));
    // Not interactable or disabled: the press is ignored, as the player's would be.
    world.service<UiSystem>().click(*object);
    return std::nullopt;
}

// A player sets a slider by pressing it where the value lies, a toggle by clicking it, and a drop-down by
// clicking it round to the option.
Result valueAsPlayer(World& world, GameObject& object, const Json& v) {
    if (auto* slider = object.getComponent<Slider>()) {
        // A widget that takes no input from the player is left alone and the step counts as done,
        // just as value() does when it sets the widget directly.
        if (!slider->acceptsPlayer()) return std::nullopt;
        // With equal ends the division below would be by zero, and no point along the slider would
        // stand for the value.
        if (slider->maxValue == slider->minValue)
            return "cannot be recorded: " + quotedName(object.name()) + " has no travel to press along";
        Rect area = object.getComponent<RectTransform>() ? object.getComponent<RectTransform>()->screenRect()
                                                         : Rect{};
        // The value's share of the range becomes the same share of the width. On a slider from 0
        // to 10 drawn from x = 100 and 200 wide, 2.5 gives 0.25 and a press at x = 150. A value
        // outside the range is clamped to the nearer end, which keeps the press on the widget.
        float fraction = std::clamp(
            (v.get<float>() - slider->minValue) / (slider->maxValue - slider->minValue), 0.0f, 1.0f);
        return pressAsPlayer(world, object, {area.x + fraction * area.width, area.center().y});
    }
    if (auto* toggle = object.getComponent<Toggle>()) {
        // A click flips the toggle, so one that already has the wanted state must not be clicked.
        if (!toggle->acceptsPlayer() || toggle->isOn() == v.get<bool>()) return std::nullopt;
        return pressAsPlayer(world, object, centreOf(object));
    }
    auto* dropdown = object.getComponent<Dropdown>();
    const int count = static_cast<int>(dropdown->options.size());
    if (!dropdown->acceptsPlayer() || count == 0) return std::nullopt;
    const int wanted = std::clamp(v.get<int>(), 0, count - 1);
    // Each click moves on by one option and wraps after the last, so the distance is counted
    // forwards only. With 4 options, going from 3 to 1 takes (1 - 3 + 4) % 4 = 2 clicks; adding
    // the count keeps the remainder from being negative. If the option is already chosen, the
    // result is 0 clicks.
    return pressAsPlayer(world, object, centreOf(object), (wanted - dropdown->value() + count) % count);
}

// Sets a widget's value. The JSON type is checked before the asPlayer branch, because
// valueAsPlayer converts the value without checking it again.
Result value(World& world, const ScriptStep& step) {
    std::string name = step.body["object"].get<std::string>();
    const Json& v = step.body["value"];
    GameObject* object = world.find(name);
    if (!object) return noObject(name);
    if (auto* slider = object->getComponent<Slider>()) {
        if (!v.is_number()) return "a slider's value is a number";
        if (asPlayer(world)) return valueAsPlayer(world, *object, v);
        if (slider->acceptsPlayer()) slider->setValue(v.get<float>());
    } else if (auto* toggle = object->getComponent<Toggle>()) {
        if (!v.is_boolean()) return "a toggle's value is true or false";
        if (asPlayer(world)) return valueAsPlayer(world, *object, v);
        if (toggle->acceptsPlayer()) toggle->setIsOn(v.get<bool>());
    } else if (auto* dropdown = object->getComponent<Dropdown>()) {
        // A number written as 2.0 passes and is used as 2; 2.5 is refused instead of being cut
        // down to 2.
        if (!v.is_number() || std::floor(v.get<double>()) != v.get<double>())
            return "a drop-down's value is a whole number";
        if (asPlayer(world)) return valueAsPlayer(world, *object, v);
        if (dropdown->acceptsPlayer()) dropdown->setValue(v.get<int>());
    } else {
        return quotedName(name) + " has no slider, toggle or drop-down";
    }
    return std::nullopt;
}

// The fingers a recorded run holds down on dragged widgets, by the dragged object's name, and where each
// finger is now.
struct PlayerDrags {
    struct Finger {
        int id = 0;
        Vec2 at;
    };
    std::map<std::string, Finger> held;
    int nextId = 100; // clear of the fingers a script names itself
};

// A player drags a widget by putting a finger on its centre and moving it to the step's point.
Result dragAsPlayer(World& world, GameObject& object, const ScriptStep& step, PlayerDrags& drags) {
    Input& input = world.service<Input>();
    auto held = drags.held.find(object.name());
    // Whatever its value, a phase ends the drag. The finger lifts at the last point it was moved
    // to, and ending a drag that was never begun does nothing.
    if (step.body.contains("phase")) {
        if (held == drags.held.end()) return std::nullopt;
        input.touch(held->second.id, TouchPhase::Ended, held->second.at);
        drags.held.erase(held);
        return std::nullopt;
    }
    const Vec2 point = pointOf(step.body);
    // The finger is already down, so this step only moves it. The new point is stored as well,
    // since the end of the drag has to lift the finger there.
    if (held != drags.held.end()) {
        held->second.at = point;
        input.touch(held->second.id, TouchPhase::Moved, point);
        return std::nullopt;
    }
    GameObject* target = UiSystem::dragTargetOf(object);
    if (!target || !object.getComponent<RectTransform>())
        return "cannot be recorded: " + quotedName(object.name()) + " is no widget a finger can drag";
    const Vec2 start = centreOf(object);
    // The finger would take hold of whatever drag target lies under the centre. If that is another
    // one, the step is refused before a finger is stored or put down.
    if (world.service<UiSystem>().dragTargetAt(start) != target) {
        GameObject* top = world.service<UiSystem>().topmostAt(start);
        return "cannot be recorded: a finger at " + pointText(start) + " drags " +
               (top ? quotedName(top->name()) : std::string("nothing")) + ", not " +
               quotedName(object.name());
    }
    // Each new drag takes a fresh id, so several widgets can be dragged at once without their
    // fingers being confused. The stored point is the destination, because the Moved below leaves
    // the finger there within this same step.
    const PlayerDrags::Finger finger{drags.nextId++, point};
    drags.held.emplace(object.name(), finger);
    input.touch(finger.id, TouchPhase::Began, start);
    input.touch(finger.id, TouchPhase::Moved, point);
    return std::nullopt;
}

Result drag(World& world, const ScriptStep& step, PlayerDrags& drags) {
    std::string name = step.body["object"].get<std::string>();
    GameObject* object = world.find(name);
    if (!object) return noObject(name);
    if (asPlayer(world)) return dragAsPlayer(world, *object, step, drags);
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
    // A missing finger, or one that is not an integer, counts as finger 0.
    int finger = step.body.contains("finger") && step.body["finger"].is_number_integer()
                     ? step.body["finger"].get<int>()
                     : 0;
    world.service<Input>().touch(finger, *phaseNamed(step.body["phase"].get<std::string>()),
                                 pointOf(step.body));
    return std::nullopt;
}

Result mouse(World& world, const ScriptStep& step) {
    // Asked for so that the widget system exists before the input is dispatched, as in touch().
    world.service<UiSystem>();
    Input& input = world.service<Input>();
    input.setMousePosition(pointOf(step.body));
    const std::string phase = step.body.value("phase", "moved");
    const int button = step.body.value("button", 0);
    // The pointer has already moved by now; a phase other than these two, or none, leaves the
    // buttons as they are.
    if (phase == "began") input.pressMouseButton(button);
    if (phase == "ended") input.releaseMouseButton(button);
    return std::nullopt;
}

Result axis(World& world, const ScriptStep& step) {
    Input& input = world.service<Input>();
    // One step can set several axes: the body maps each axis name to its value.
    for (auto& [name, v] : step.body.items())
        input.setAxis(name, v.get<float>());
    return std::nullopt;
}

} // namespace

void addUiScriptSteps(ScriptedInput& scripted) {
    scripted.handle("click", click);
    scripted.handle("value", value);
    // Held by a shared pointer because the state must outlive this function and stay the same one
    // if the handler is copied. Each call of addUiScriptSteps makes its own, so separate
    // ScriptedInputs do not share fingers.
    auto drags = std::make_shared<PlayerDrags>();
    scripted.handle("drag",
                    [drags](World& world, const ScriptStep& step) { return drag(world, step, *drags); });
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
