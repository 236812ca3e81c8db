#pragma once

namespace steppe {

class ScriptedInput;

// The input script's widget and device steps: click, value, drag, touch, mouse, axis, key, keyDown, keyUp.
void addUiScriptSteps(ScriptedInput& scripted);

} // namespace steppe
