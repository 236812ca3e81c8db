#pragma once

#include "core/SharedFlags.h"
#include "platform/animation/Animation.h"
#include "platform/engine/Behaviour.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/CharacterController.h"

namespace steppe {

// The hero's gait; probes and scenes give it as its number.
enum class CharacterState { Idle = 0, Walking = 1, Trotting = 2, Running = 3, Jumping = 4 };

template <>
struct FieldCodec<CharacterState> : PlainCopy<CharacterState> {
    static std::string typeName() {
        return "character state (0 idle, 1 walking, 2 trotting, 3 running, 4 jumping)";
    }
    static Json encode(CharacterState state) { return static_cast<int>(state); }
    static void decode(const Json& j, CharacterState& out, DecodeContext& ctx);
};

// The hero's movement controller: walks, trots, runs and jumps him relative to the main camera under the
// input axes and the on-screen joystick, and keeps him still while he attacks or is down.
class ThirdPersonController : public Behaviour, public ThirdPersonControllerShared {
public:
    AnimationClip idleAnimation;
    AnimationClip walkAnimation;
    AnimationClip runAnimation;
    AnimationClip jumpPoseAnimation;
    // Played once when the fighter goes down, in spite of its name.
    AnimationClip jump;
    // The footsteps; muted while the hero stands, attacks or is down.
    Ref<AudioSource> audioSource;

    float walkSpeed = 2.0f;
    float trotSpeed = 4.0f;
    float runSpeed = 6.0f;
    float walkMaxAnimationSpeed = 1.0f;
    float trotMaxAnimationSpeed = 1.0f;
    float runMaxAnimationSpeed = 1.5f;
    float jumpAnimationSpeed = 1.15f;
    float landAnimationSpeed = 1.0f;
    float inAirControlAcceleration = 3.0f;
    float jumpHeight = 0.5f;
    float gravity = 20.0f;
    float speedSmoothing = 10.0f;
    float rotateSpeed = 500.0f;
    float trotAfterSeconds = 3.0f;
    bool canJump = true;
    float jumpRepeatTime = 0.05f;
    float jumpTimeout = 0.15f;
    bool isControllable = true;

    Ref<Animation> _animation;
    CharacterState _characterState = CharacterState::Idle;
    Vec3 moveDirection;
    float moveSpeed = 0;
    float verticalSpeed = 0;
    Vec3 inAirVelocity;
    CollisionFlags collisionFlags = CollisionFlags::None;
    bool jumping = false;
    bool jumpingReachedApex = false;
    bool isMoving = false;
    double walkTimeStart = 0;
    double lastJumpButtonTime = -10;
    double lastJumpTime = -1;
    // The main camera's object, whose transform the movement is relative to.
    ObjectRef cameraTransform;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void SprintDown();
    void SprintUp();
    void DidJump();

    static void describe(Describe<ThirdPersonController>& d);
};

} // namespace steppe
