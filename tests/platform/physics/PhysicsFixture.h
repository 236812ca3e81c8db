#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <string>
#include <vector>

namespace steppe::test {

// Writes every reaction it gets as "frame kind other-object".
class ContactLog : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(Collision& collision) override;

    std::vector<std::string> lines;
    std::vector<Collision> collisions;
    // Also written here, for a test that reads the lines after the log's object is destroyed.
    std::vector<std::string>* copyTo = nullptr;
};

// A tiny world built in code: objects are made inactive, set up, then switched on, as a scene load does.
class PhysicsScene {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    World world;

    GameObject& object(const std::string& name, Vec3 position, GameObject* parent = nullptr);
    GameObject& box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false);
    GameObject& sphere(const std::string& name, Vec3 position, float radius, bool trigger = false);
    // Switches on every object made so far.
    void start();
    void frames(int count);
    PhysicsWorld& physics() { return world.service<PhysicsWorld>(); }

private:
    std::vector<GameObject*> pending_;
};

} // namespace steppe::test
