#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/WorldService.h"

#include <functional>
#include <memory>
#include <vector>

namespace steppe {

class GameObject;
class World;

// Dispatches the frame's pointer changes to the widgets, in frame step 2 after the input state is set.
// Only the topmost widget under the pointer takes a press: a menu covers the heads-up display below it.
// Draw order, bottom to top: canvas sort order, then hierarchy order, later siblings on top.
class UiSystem : public WorldService {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;
    int priority() const override { return -50; }
    void applyInput() override;
    void sceneUnloading() override;

    // Widgets under a screen point that take the pointer, topmost first.
    std::vector<GameObject*> hitTest(Vec2 screenPoint) const;
    GameObject* topmostAt(Vec2 screenPoint) const;
    // What a pointer going down at a screen point would click, and what it would drag; null for nothing.
    GameObject* clickTargetAt(Vec2 screenPoint) const;
    GameObject* dragTargetAt(Vec2 screenPoint) const;
    // The object whose drag handler takes a drag of this one: itself or a parent.
    static GameObject* dragTargetOf(GameObject& object);

    // The pointer going down, moving and coming up, as the frame's input feeds them.
    void pointerDown(int pointerId, Vec2 position);
    void pointerMove(int pointerId, Vec2 position);
    void pointerUp(int pointerId, Vec2 position, bool canceled = false);

    // Presses the widget on this object as a player would, whatever covers it: pointer down and up on it,
    // then its click. Returns whether the click reached the widget's actions.
    bool click(GameObject& object);
    // A drag of this object by name, whatever covers it: the first call presses and begins it.
    void dragObject(GameObject& object, Vec2 position);
    void endDragObject(GameObject& object);

    // Finds the 3D object under a screen point (the main camera's ray); asked when no widget is hit, so
    // a drag over a collider reaches its DragTarget3D.
    void setWorldPicker(std::function<GameObject*(Vec2)> picker);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace steppe
