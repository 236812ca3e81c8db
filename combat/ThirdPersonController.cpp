#include "combat/ThirdPersonController.h"

#include "combat/Figher.h"
#include "combat/JoystickMove.h"
#include "platform/engine/SceneView.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/media/Camera.h"

#include <algorithm>
#include <cmath>

namespace steppe {

void FieldCodec<CharacterState>::decode(const Json& j, CharacterState& out, DecodeContext& ctx) {
    int value = 0;
    FieldCodec<int>::decode(j, value, ctx);
    if (value < 0 || value > 4) throw LoadError("a character state is 0 to 4, got " + j.dump());
    out = static_cast<CharacterState>(value);
}

namespace {

// The movement follows the main camera; without one the player's input could never move the hero.
void checkMainCamera(const ThirdPersonController&, const SceneView& scene, ValidationReport& report) {
    for (const auto& object : scene.objects())
        if (object->activeInHierarchy() && object->compareTag("MainCamera"))
            if (const Camera* camera = object->getComponent<Camera>(); camera && camera->enabled()) return;
    report.refuse("no active camera on an object tagged \"MainCamera\": the hero moves relative to it");
}

} // namespace

void ThirdPersonController::describe(Describe<ThirdPersonController>& d) {
    d.field("idleAnimation", &ThirdPersonController::idleAnimation).expected();
    d.field("walkAnimation", &ThirdPersonController::walkAnimation).expected();
    d.field("runAnimation", &ThirdPersonController::runAnimation).expected();
    d.field("jumpPoseAnimation", &ThirdPersonController::jumpPoseAnimation).expected();
    d.field("jump", &ThirdPersonController::jump).expected();
    d.field("audioSource", &ThirdPersonController::audioSource).expected();
    d.field("walkSpeed", &ThirdPersonController::walkSpeed).atLeast(0);
    d.field("trotSpeed", &ThirdPersonController::trotSpeed).atLeast(0);
    d.field("runSpeed", &ThirdPersonController::runSpeed).atLeast(0);
    d.field("walkMaxAnimationSpeed", &ThirdPersonController::walkMaxAnimationSpeed).atLeast(0);
    d.field("trotMaxAnimationSpeed", &ThirdPersonController::trotMaxAnimationSpeed).atLeast(0);
    d.field("runMaxAnimationSpeed", &ThirdPersonController::runMaxAnimationSpeed).atLeast(0);
    d.field("jumpAnimationSpeed", &ThirdPersonController::jumpAnimationSpeed);
    d.field("landAnimationSpeed", &ThirdPersonController::landAnimationSpeed);
    d.field("inAirControlAcceleration", &ThirdPersonController::inAirControlAcceleration).atLeast(0);
    d.field("jumpHeight", &ThirdPersonController::jumpHeight).atLeast(0);
    d.field("gravity", &ThirdPersonController::gravity).atLeast(0);
    d.field("speedSmoothing", &ThirdPersonController::speedSmoothing).atLeast(0);
    d.field("rotateSpeed", &ThirdPersonController::rotateSpeed).atLeast(0);
    d.field("trotAfterSeconds", &ThirdPersonController::trotAfterSeconds).atLeast(0);
    d.field("canJump", &ThirdPersonController::canJump);
    d.field("jumpRepeatTime", &ThirdPersonController::jumpRepeatTime).atLeast(0);
    d.field("jumpTimeout", &ThirdPersonController::jumpTimeout).atLeast(0);
    d.field("isControllable", &ThirdPersonController::isControllable);
    d.field("_characterState", &ThirdPersonController::_characterState);
    d.method("SprintDown", &ThirdPersonController::SprintDown);
    d.method("SprintUp", &ThirdPersonController::SprintUp);
    d.method("DidJump", &ThirdPersonController::DidJump);
    d.checkScene(&checkMainCamera);
}

void ThirdPersonController::Awake() {
    moveDirection = transform().forward();
    _animation = getComponent<Animation>();
    Log& log = world().log();
    if (!_animation)
        log.info(
            "The character you would like to control doesn't have animations. Moving her might look weird.");
    struct Needed {
        const AnimationClip& clip;
        bool needed;
        const char* line;
    };
    for (const Needed& n :
         {Needed{idleAnimation, true, "No idle animation found. Turning off animations."},
          Needed{walkAnimation, true, "No walk animation found. Turning off animations."},
          Needed{runAnimation, true, "No run animation found. Turning off animations."},
          Needed{jumpPoseAnimation, canJump,
                 "No jump animation found and the character has canJump enabled. Turning off animations."}}) {
        if (!n.needed || !n.clip.empty()) continue;
        _animation.reset();
        log.info(n.line);
    }
    // The clips play on the hero's own legacy animation, which may not list them itself.
    if (_animation)
        for (const AnimationClip* clip :
             {&idleAnimation, &walkAnimation, &runAnimation, &jumpPoseAnimation, &jump})
            if (!clip->empty() && !_animation->state(clip->name)) _animation->addClip(*clip);
}

void ThirdPersonController::Start() {
    dyer = false;
    Sprint = false;
    Camera* camera = Camera::main(world());
    cameraTransform = camera ? &camera->gameObject() : nullptr;
}

void ThirdPersonController::SprintDown() {
    Sprint = true;
}

void ThirdPersonController::SprintUp() {
    Sprint = false;
}

void ThirdPersonController::DidJump() {
    // No jump while attacking.
    if (attack) return;
    jumping = true;
    jumpingReachedApex = false;
    lastJumpTime = time().time;
    lastJumpButtonTime = -10;
    _characterState = CharacterState::Jumping;
}

namespace {

bool below(CollisionFlags flags) {
    return any(flags & CollisionFlags::Below);
}

void mute(const Ref<AudioSource>& source, bool muted) {
    if (source) source->mute = muted;
}

// The input, relative to the camera, turns the movement direction and sets the gait and its speed on the
// ground, or steers a little in the air.
void directionAndSpeed(ThirdPersonController& c, const Input& input, Vec2 joystick, double now, float dt) {
    const bool grounded = below(c.collisionFlags);
    Vec3 forward = c.cameraTransform ? c.cameraTransform->transform().forward() : Vec3::zero();
    forward.y = 0;
    // A camera looking straight down gives no forward: the input moves nothing and nothing becomes NaN.
    forward = forward.normalized();
    const Vec3 right{forward.z, 0, -forward.x};
    // The knob's offsets are in screen units, so even a small push outweighs the axes; the speed is capped.
    const float v = input.getAxis("Vertical") + joystick.y;
    const float h = input.getAxis("Horizontal") + joystick.x;
    c.isMoving = std::fabs(h) > 0.1f || std::fabs(v) > 0.1f;
    const Vec3 target = right * h + forward * v;

    if (!grounded) {
        if (c.isMoving) c.inAirVelocity += target.normalized() * dt * c.inAirControlAcceleration;
        return;
    }
    if (target != Vec3::zero()) {
        // From near standstill the hero turns at once; at speed he turns at the turning rate.
        if (c.moveSpeed < 0.9f * c.walkSpeed)
            c.moveDirection = target.normalized();
        else
            c.moveDirection = rotateTowards(c.moveDirection, target, c.rotateSpeed * dt);
    }
    float targetSpeed = std::min(target.magnitude(), 1.0f);
    const bool sprint =
        input.getKey("left shift") || ThirdPersonController::Sprint || input.getKey("joystick button 5");
    if (sprint) {
        targetSpeed *= c.runSpeed;
        c._characterState = CharacterState::Running;
    } else if (now - c.trotAfterSeconds > c.walkTimeStart) {
        targetSpeed *= c.trotSpeed;
        c._characterState = CharacterState::Trotting;
    } else {
        targetSpeed *= c.walkSpeed;
        c._characterState = CharacterState::Walking;
    }
    c.moveSpeed += (targetSpeed - c.moveSpeed) * std::clamp(c.speedSmoothing * dt, 0.0f, 1.0f);
    // Slowed almost to a halt: the trot timer starts again.
    if (c.moveSpeed < 0.3f * c.walkSpeed) c.walkTimeStart = now;
}

void setSpeed(Animation& animation, const AnimationClip& clip, float speed) {
    if (AnimationState* state = animation.state(clip.name)) state->speed = speed;
}

} // namespace

void ThirdPersonController::LateUpdate() {
    Input& input = world().service<Input>();
    const double now = time().time;
    const float dt = static_cast<float>(time().deltaTime);
    const JoystickMove* joystick = JoystickMove::instance.get();
    const Vec2 knob = joystick ? Vec2{joystick->H(), joystick->V()} : Vec2::zero();

    // Down clip: played once when the fighter goes down.
    if (!Figher::dying && !dyer) {
        if (_animation && !jump.empty()) {
            _animation->play(jump.name);
            const AnimationState* down = _animation->state(jump.name);
            if (down && down->time > 0.9 * down->length()) dyer = true;
        }
    } else {
        // Footsteps: muted only when there is no input at all, so keys, a gamepad or the knob on an exact
        // diagonal still sound.
        const bool noInput =
            knob == Vec2::zero() && input.getAxis("Horizontal") == 0 && input.getAxis("Vertical") == 0;
        if (!noInput)
            mute(audioSource, false);
        else if (Figher::dying && !attack)
            mute(audioSource, true);
    }

    // Attacking or down: the hero does not move, turn, jump or fall.
    if (attack || !Figher::dying) {
        mute(audioSource, true);
        return;
    }

    // Input: "Zipla" holds the virtual button, so the engine button alone would miss it.
    if (!isControllable) input.resetInputAxes();
    if (input.virtualButtonDown("Jump")) lastJumpButtonTime = now;

    // Direction and speed.
    directionAndSpeed(*this, input, knob, now, dt);

    // Gravity.
    if (isControllable) {
        if (jumping && !jumpingReachedApex && verticalSpeed <= 0) {
            jumpingReachedApex = true;
            gameObject().sendMessage("DidJumpReachApex");
        }
        verticalSpeed = below(collisionFlags) ? 0 : verticalSpeed - gravity * dt;
    }

    // Jump start: a press stays good for `jumpTimeout`, so one just before landing jumps on landing.
    if (!(lastJumpTime + jumpRepeatTime > now) && below(collisionFlags) && canJump &&
        now < lastJumpButtonTime + jumpTimeout) {
        verticalSpeed = std::sqrt(2 * jumpHeight * gravity);
        gameObject().sendMessage("DidJump");
    }

    // Move.
    const Vec3 movement = (moveDirection * moveSpeed + Vec3{0, verticalSpeed, 0} + inAirVelocity) * dt;
    auto* controller = getComponent<CharacterController>();
    if (controller) collisionFlags = controller->move(movement);
    const Vec3 velocity = controller ? controller->velocity() : Vec3::zero();
    const bool standing = velocity.sqrMagnitude() < 0.1f;

    // Animation.
    if (_animation) {
        if (_characterState == CharacterState::Jumping) {
            if (AnimationState* pose = _animation->state(jumpPoseAnimation.name)) {
                // Up at the jump speed, and backwards down again after the apex.
                pose->speed = jumpingReachedApex ? -landAnimationSpeed : jumpAnimationSpeed;
                pose->wrapMode = WrapMode::ClampForever;
            }
            _animation->crossFade(jumpPoseAnimation.name);
        } else if (standing) {
            _animation->crossFade(idleAnimation.name);
            mute(audioSource, true);
        } else if (_characterState == CharacterState::Running) {
            setSpeed(*_animation, runAnimation, std::clamp(velocity.magnitude(), 0.0f, runMaxAnimationSpeed));
            _animation->crossFade(runAnimation.name);
        } else if (_characterState == CharacterState::Trotting) {
            setSpeed(*_animation, walkAnimation,
                     std::clamp(velocity.magnitude(), 0.0f, trotMaxAnimationSpeed));
            _animation->crossFade(walkAnimation.name);
        } else if (_characterState == CharacterState::Walking) {
            setSpeed(*_animation, walkAnimation,
                     std::clamp(velocity.magnitude(), 0.0f, walkMaxAnimationSpeed));
            _animation->crossFade(walkAnimation.name);
        }
    }

    // Facing: along the flight in the air; on the ground along the movement while he moves. An attacking
    // hero never gets here, so the facing aid's turn to the enemy holds.
    const bool grounded = below(collisionFlags);
    if (!grounded) {
        const Vec3 flat{movement.x, 0, movement.z};
        if (flat.sqrMagnitude() > 0.001f) transform().setRotation(Quat::lookRotation(flat));
    } else if (!standing) {
        const Vec3 flat{moveDirection.x, 0, moveDirection.z};
        if (flat.sqrMagnitude() > 0) transform().setRotation(Quat::lookRotation(flat));
    }

    // Landing.
    if (grounded) {
        inAirVelocity = Vec3::zero();
        if (jumping) {
            jumping = false;
            gameObject().sendMessage("DidLand");
        }
    }
}

STEPPE_COMPONENT(ThirdPersonController)

} // namespace steppe
