#include "app/Autoplay.h"

#include "app/UiScriptSteps.h"
#include "characters/Bot.h"
#include "characters/Emanetci.h"
#include "characters/Mob.h"
#include "combat/Figher.h"
#include "combat/ThirdPersonController.h"
#include "core/CanManager.h"
#include "core/LevelOutcome.h"
#include "core/LevelOutcome.h"
#include "flow/Level.h"
#include "platform/animation/Animation.h"
#include "platform/combatkit/HeroController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/media/Camera.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/riding/HorseController.h"
#include "platform/riding/Rider.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace steppe {

namespace {

using Json = nlohmann::ordered_json;

constexpr double kNever = -1e9;
// The sword's hit box wakes 2.5 s into a level: a swing before then meets nothing.
constexpr double kFirstStrike = 2.5;
// A press that started no swing (the fighter down, a special still recharging) is not repeated at once.
constexpr double kStrikeRetry = 0.25;
// The recharge runs 5 s; a press a frame too early is lost to it.
constexpr double kSpecialRecharge = 5.1;
constexpr double kHorseStrikeEvery = 2.0;
// The horse's sword sweeps a ring 1.5 m round the rider; a horse circling wider than that never lands it.
constexpr float kHorseTurnOnSpot = 3.0f;
constexpr double kPotionEvery = 1.0;
constexpr float kPotionBelow = 0.35f;
// Menus run with time stopped, so their presses are paced in unscaled time; the pause lets a panel open
// (and the menu's own start hide its screens) before the next press.
constexpr double kMenuPressEvery = 0.5;
// Near enough to a soldier: he closes the rest himself, and a hero pressing into him only shoves.
constexpr float kStandAt = 1.6f;
// On the way to an exit, a soldier this near is fought rather than left to strike the hero's back.
constexpr float kEngageRange = 10.0f;
constexpr float kSprintBeyond = 4.0f;
// A soldier's strike lands only on a hero still within his reach at its moment: stepping this far past it
// while he winds up makes it miss.
constexpr float kDodgeMargin = 0.6f;
constexpr float kDodgeStep = 3.0f;
// Two soldiers this near strike together faster than the hero can step out of both.
constexpr float kCrowdRange = 3.0f;
// A step out lands on open ground when the mesh is there (the hero stands at most 2 m above it) and is
// reached without a detour round a wall.
constexpr float kOpenGround = 0.3f;
constexpr float kMeshBelow = 2.0f;
constexpr float kOpenDetour = 1.2f;
// A soldier's swing reaches its strike moment at this share of its clip.
constexpr double kStrikeMoment = 0.9;
// A hostage follows at a walk and stops 2 m short of the hero, and only while he sees him (12 m and more).
constexpr float kLeadingPace = 0.5f;
constexpr float kHostageWait = 5.0f;
constexpr float kHostageLost = 9.0f;
// Allied soldiers follow slower than the hero runs: he waits for any this far behind before the next fight.
constexpr float kAllyWait = 8.0f;
// Racing, a soldier this near ahead is swerved round; the swerve keeps some way forward.
constexpr float kPassWithin = 5.0f;
constexpr float kPassForward = 0.5f;
constexpr float kSquare = 0.5f;
// The trustee hears "e" within his range; the bot stops well inside it.
constexpr float kTalkWithin = 0.5f;
// Allies, wolves and villagers stop close to the hero; one this near ahead is walked round.
constexpr float kFriendInTheWay = 1.0f;
// A corner this near has been reached; the next one leads on.
constexpr float kCornerReached = 0.3f;
// Axes are sent in twentieths, so a slowly turning camera does not make a step of every frame.
constexpr double kAxisSteps = 20;

const std::array<const char*, 3> kSpecials = {"Saldir2", "Saldir3", "Saldir4"};

Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}

float flatDistance(Vec3 a, Vec3 b) {
    return flat(a - b).magnitude();
}

std::optional<int> levelNumber(const std::string& scene) {
    const std::string prefix = "Level";
    if (scene.size() <= prefix.size() || scene.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    int n = 0;
    for (size_t i = prefix.size(); i < scene.size(); ++i) {
        if (scene[i] < '0' || scene[i] > '9' || n > 1000) return std::nullopt;
        n = n * 10 + (scene[i] - '0');
    }
    return n;
}

} // namespace

struct Autoplay::Impl {
    explicit Impl(World& w)
        : world(w), scripted(w.service<ScriptedInput>()), outcome(w.service<LevelOutcome>()) {}

    World& world;
    ScriptedInput& scripted;
    const LevelOutcome& outcome;
    std::ostream* report = nullptr;
    // The steps of the scene under way: a whole campaign's would grow without end.
    std::vector<ScriptStep> steps;
    int stepCount = 0;

    // What the bot holds now: only changes become steps.
    double horizontal = 0;
    double vertical = 0;
    bool sprinting = false;
    bool holdingTake = false;
    int pressesThisFrame = 0;

    // The scene under way.
    std::string scene;
    double levelStart = 0;
    float lowestHealth = std::numeric_limits<float>::infinity();
    int maxHealth = 0;
    bool told = false;
    double lastMenuPress = kNever;
    double lastStrike = kNever;
    double lastHorseStrike = kNever;
    double lastPotion = kNever;
    std::array<double, 3> lastSpecial{kNever, kNever, kNever};
    int nextLevel = 1;

    double now() const { return world.time().time; }
    double unscaledNow() const { return world.time().unscaledTime; }

    // --- Acting: every action goes through the input script's own steps.

    void act(const std::string& kind, Json body) {
        ScriptStep step;
        step.index = stepCount++;
        step.at = unscaledNow();
        step.kind = kind;
        step.body = std::move(body);
        if (auto error = scripted.apply(step))
            world.log().error("autoplay: " + step.describe() + ": " + *error);
        steps.push_back(std::move(step));
    }

    // A button a player could press now: shown and interactable.
    RectTransform* pressable(const std::string& name) const {
        GameObject* object = world.find(name);
        if (!object) return nullptr;
        auto* selectable = object->getComponent<Selectable>();
        auto* rect = object->getComponent<RectTransform>();
        return selectable && selectable->acceptsPlayer() && rect ? rect : nullptr;
    }

    // A finger down and up at the button's middle, hit-tested as any touch: a widget over it takes it.
    bool press(const std::string& name) {
        RectTransform* rect = pressable(name);
        if (!rect) return false;
        Vec2 centre = rect->screenRect().center();
        Json touch = {{"phase", "began"}, {"x", std::lround(centre.x)}, {"y", std::lround(centre.y)}};
        // Each press of a frame has its own finger: a finger that lifted this frame cannot come down again.
        if (pressesThisFrame > 0) touch["finger"] = pressesThisFrame;
        ++pressesThisFrame;
        act("touch", touch);
        touch["phase"] = "ended";
        act("touch", touch);
        return true;
    }

    void hold(double h, double v) {
        if (h == horizontal && v == vertical) return;
        horizontal = h;
        vertical = v;
        act("axis", {{"Horizontal", h}, {"Vertical", v}});
    }

    void sprint(bool on) {
        if (on == sprinting) return;
        sprinting = on;
        act(on ? "keyDown" : "keyUp", "left shift");
    }

    void stand() {
        hold(0, 0);
        sprint(false);
    }

    // The way on towards `to`, flattened and of unit length: along the navigation mesh's corners where the
    // mesh has a path, else straight.
    Vec3 wayTowards(Vec3 from, Vec3 to) {
        Vec3 next = to;
        for (Vec3 corner : world.service<NavigationWorld>().pathCorners(from, to)) {
            if (flatDistance(from, corner) > kCornerReached) {
                next = corner;
                break;
            }
        }
        return roundFriends(flat(next - from).normalized());
    }

    // The mesh knows nothing of who stands on it: where an ally, a wolf or a villager (or a wall beside
    // one) fills the next step, the way turns, a little more each try, to the first free side. Soldiers
    // are no obstacle: they are what the hero walks to.
    Vec3 roundFriends(Vec3 wanted) const {
        GameObject* hero = world.find("Karakter");
        auto* body = hero ? hero->getComponent<CharacterController>() : nullptr;
        if (!body || wanted == Vec3::zero()) return wanted;
        PhysicsWorld& physics = world.service<PhysicsWorld>();
        const Vec3 centre = body->worldShape().center;
        auto blocked = [&](Vec3 way) {
            auto hit = physics.sweep(*body, centre, way * kFriendInTheWay);
            return hit && hit->gameObject() && !hit->gameObject()->compareTag("Enemy");
        };
        if (!blocked(wanted)) return wanted;
        for (float degrees : {40.0f, -40.0f, 80.0f, -80.0f, 120.0f, -120.0f}) {
            Vec3 way = Quat::euler({0, degrees, 0}) * wanted;
            if (!blocked(way)) return way;
        }
        return wanted;
    }

    static double axisValue(float v) {
        return std::round(std::clamp(v, -1.0f, 1.0f) * kAxisSteps) / kAxisSteps;
    }

    // On foot: the axes against the camera's flattened forward, as the movement controller reads them;
    // `pace` below 1 walks slower.
    void head(Vec3 from, Vec3 to, float pace = 1) {
        Vec3 wanted = wayTowards(from, to);
        Camera* camera = Camera::main(world);
        Vec3 forward = camera ? flat(camera->transform().forward()).normalized() : Vec3::forward();
        if (forward == Vec3::zero()) forward = Vec3::forward();
        Vec3 right(forward.z, 0, -forward.x);
        hold(axisValue(dot(wanted, right) * pace), axisValue(dot(wanted, forward) * pace));
    }

    void steer(Vec3 from, Vec3 to, bool run, float pace = 1) {
        head(from, to, pace);
        sprint(run && flatDistance(from, to) > kSprintBeyond);
    }

    // Out of a strike's reach at a sprint, however short the step: a soldier runs faster than the hero trots.
    void dodge(Vec3 at, Vec3 away) {
        head(at, at + openWay(at, away) * kDodgeStep);
        sprint(true);
    }

    // Straight away from the danger unless a wall or the edge stands there: then the nearest turn of it
    // that still leads onto open ground, so that a hero driven back is not pinned.
    Vec3 openWay(Vec3 at, Vec3 away) const {
        NavigationWorld& navigation = world.service<NavigationWorld>();
        for (float degrees : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f, 120.0f, -120.0f}) {
            Vec3 way = Quat::euler({0, degrees, 0}) * away;
            Vec3 wanted = at + way * kDodgeStep;
            Vec3 onMesh;
            if (navigation.samplePosition(wanted, kMeshBelow, onMesh) &&
                flatDistance(onMesh, wanted) < kOpenGround &&
                navigation.pathLength(at, onMesh) < kDodgeStep * kOpenDetour)
                return way;
        }
        return away;
    }

    // On horseback the horizontal axis turns the horse and the vertical one walks it on: turn towards the
    // way, slowing while it lies well to the side.
    void ride(GameObject& horse, Vec3 from, Vec3 to) {
        Vec3 wanted = wayTowards(from, to);
        Vec3 forward = flat(horse.transform().forward()).normalized();
        Vec3 right(forward.z, 0, -forward.x);
        float side = dot(wanted, right);
        float ahead = dot(wanted, forward);
        // Behind: a full turn, towards the nearer side.
        float turn = ahead < 0 ? (side < 0 ? -1.0f : 1.0f) : side * 2;
        // Near the mark the horse turns on the spot: walking on, it would only circle him out of reach.
        float walk = ahead > 0.7f ? 1.0f : flatDistance(from, to) < kHorseTurnOnSpot ? 0.0f : 0.3f;
        hold(axisValue(turn), axisValue(walk));
        sprint(false);
    }

    // --- Reading the world.

    // The nearest-object rule: the smallest squared distance, the first listed on a tie.
    GameObject* nearest(Vec3 from, const char* tag) const {
        GameObject* best = nullptr;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (GameObject* o : world.findAllWithTag(tag)) {
            float d = (o->transform().position() - from).sqrMagnitude();
            if (d < bestDistance) {
                bestDistance = d;
                best = o;
            }
        }
        return best;
    }

    bool shown(const char* name) const { return world.find(name) != nullptr; }

    // The exit volume, shown or not yet (a gate or the trustee's story opens it): where the bot heads.
    GameObject* exitVolume() const {
        for (GameObject* o : world.objects())
            if (o->getComponent<Level>() && !o->isTemplate()) return o;
        return nullptr;
    }

    // A soldier winding up a strike that would land: the hero within his reach, his swing under way and its
    // blow not yet dealt. The blow falls at the first look of his decision cycle past the strike moment, so
    // on foot the danger lasts until he has dealt it. A horse turns too slowly for that: it wheels away only
    // until the strike moment and is back in time to strike him while he recovers.
    static bool windingUp(GameObject& enemy, Vec3 hero, bool mounted = false) {
        auto* mob = enemy.getComponent<Mob>();
        auto* animation = enemy.getComponent<Animation>();
        if (!mob || mob->impacted || !animation || !animation->isPlaying(mob->attackClip.name)) return false;
        const AnimationState* clip = animation->state(mob->attackClip.name);
        if (mounted && (!clip || clip->normalizedTime() > kStrikeMoment)) return false;
        return (enemy.transform().position() - hero).magnitude() < mob->range + kDodgeMargin;
    }

    // Away from every soldier about to strike; none is a zero vector.
    Vec3 awayFromStrikes(Vec3 hero, bool mounted = false) const {
        Vec3 away;
        for (GameObject* enemy : world.findAllWithTag("Enemy"))
            if (windingUp(*enemy, hero, mounted))
                away += flat(hero - enemy->transform().position()).normalized();
        return away.normalized();
    }

    // Away from the soldiers at hand when there are two or more of them; else a zero vector.
    Vec3 awayFromCrowd(Vec3 hero) const {
        Vec3 away;
        int near = 0;
        for (GameObject* enemy : world.findAllWithTag("Enemy")) {
            if (flatDistance(hero, enemy->transform().position()) > kCrowdRange) continue;
            ++near;
            away += flat(hero - enemy->transform().position()).normalized();
        }
        return near >= 2 ? away.normalized() : Vec3::zero();
    }

    // An allied soldier still standing far behind: the fights ahead are his as much as the hero's.
    bool allyBehind(Vec3 hero) const {
        for (Bot* ally : world.findObjectsOfType<Bot>())
            if (!ally->isDead() && flatDistance(hero, ally->transform().position()) > kAllyWait) return true;
        return false;
    }

    int potions() const {
        auto* manager = world.findObjectOfType<CanManager>();
        return manager ? manager->currentCan.value() : 0;
    }

    // --- Deciding.

    void menus() {
        stand();
        if (unscaledNow() - lastMenuPress < kMenuPressEvery) return;
        if (press("LevelButton" + std::to_string(nextLevel)) || press("Oyna")) lastMenuPress = unscaledNow();
    }

    void endOfLevel() {
        stand();
        if (unscaledNow() - lastMenuPress < kMenuPressEvery) return;
        if (shown("GameOverMenu")) {
            if (press("OverTekrar")) lastMenuPress = unscaledNow();
        } else if (press("AnaMenuButon")) {
            lastMenuPress = unscaledNow();
        }
    }

    void level(GameObject& hero) {
        const Vec3 at = hero.transform().position();
        // Health: the lowest is told with the win; below the mark a potion is drunk.
        if (auto* health = hero.getComponent<HeroController>()) {
            lowestHealth = std::min(lowestHealth, health->health);
            maxHealth = health->maxHealth;
            if (health->health < kPotionBelow * static_cast<float>(health->maxHealth) && potions() > 0 &&
                now() - lastPotion >= kPotionEvery && press("Iksir"))
                lastPotion = now();
        }
        GameObject* enemy = nearest(at, "Enemy");
        const float enemyDistance =
            enemy ? flatDistance(at, enemy->transform().position()) : std::numeric_limits<float>::infinity();

        if (auto* rider = hero.getComponent<Rider>(); rider && rider->isRiding()) {
            horseback(hero, at, enemy, enemyDistance);
            return;
        }
        // A race against the thief: for the exit at a run, no time for soldiers.
        GameObject* exit = exitVolume();
        if (exit && shown("Thief")) {
            race(at, exit->transform().position());
            return;
        }
        // A strike coming: out of its reach first, unless a swing of one's own holds the hero still.
        if (!swinging(hero)) {
            Vec3 away = awayFromStrikes(at);
            if (away != Vec3::zero()) {
                dodge(at, away);
                return;
            }
        }
        // Two or more at hand: back away so they string out, and fight the first to come alone.
        if (!swinging(hero)) {
            Vec3 away = awayFromCrowd(at);
            if (away != Vec3::zero()) {
                dodge(at, away);
                return;
            }
        }
        if (enemyDistance <= kFightRange) strike(hero);

        // Where to go, the first that holds: nowhere while allies lag behind and no soldier is near; a
        // soldier come near (any soldier where there is no exit); the exit, leading a hostage at his pace;
        // else stand.
        GameObject* hostage = nearest(at, "Rehine");
        if (enemy && enemyDistance > kEngageRange && allyBehind(at)) {
            stand();
        } else if (enemy && (enemyDistance <= kEngageRange || !exit)) {
            if (enemyDistance > kStandAt)
                steer(at, enemy->transform().position(), true);
            else
                stand();
        } else if (Emanetci* trustee = waitingTrustee()) {
            fetch(at, *trustee);
        } else if (exit && hostage) {
            lead(at, hostage->transform().position(), exit->transform().position());
        } else if (exit) {
            steer(at, exit->transform().position(), true);
        } else {
            stand();
        }
    }

    // Soldiers in the way are passed, not fought: the hero outruns them, so once beside them he is gone. He
    // swerves to the side away from them, or back towards the line to the exit when they stand square.
    void race(Vec3 at, Vec3 exit) {
        const Vec3 ahead = flat(exit - at).normalized();
        const Vec3 right(ahead.z, 0, -ahead.x);
        float across = 0;
        bool blocked = false;
        for (GameObject* enemy : world.findAllWithTag("Enemy")) {
            Vec3 to = flat(enemy->transform().position() - at);
            if (to.magnitude() >= kPassWithin || dot(to, ahead) <= 0) continue;
            blocked = true;
            across += dot(to, right);
        }
        if (!blocked) {
            steer(at, exit, true);
            return;
        }
        float side = across > kSquare    ? -1.0f
                     : across < -kSquare ? 1.0f
                                         : (dot(exit - at, right) < 0 ? -1.0f : 1.0f);
        steer(at, at + (right * side + ahead * kPassForward) * kDodgeStep, true);
    }

    // The trustee still holding his item: the errand that opens the exit.
    Emanetci* waitingTrustee() const {
        auto* trustee = world.findObjectOfType<Emanetci>();
        return trustee && !trustee->EmanetAcik ? trustee : nullptr;
    }

    // Up to the trustee, then "e" down for a frame: he takes it as a press within his range.
    void fetch(Vec3 at, Emanetci& trustee) {
        const Vec3 where = trustee.transform().position();
        if (flatDistance(at, where) >= trustee.range * kTalkWithin) {
            steer(at, where, true);
            return;
        }
        stand();
        if (!holdingTake) {
            act("keyDown", "e");
            holdingTake = true;
        }
    }

    void releaseTake() {
        if (!holdingTake) return;
        act("keyUp", "e");
        holdingTake = false;
    }

    // A hostage follows a hero he sees, at a walk: the bot walks on at half the axis, waits when he falls
    // behind and goes back for him once he is nearly out of sight.
    void lead(Vec3 at, Vec3 hostage, Vec3 exit) {
        const float behind = flatDistance(at, hostage);
        if (behind > kHostageLost)
            steer(at, hostage, false, kLeadingPace);
        else if (behind > kHostageWait)
            stand();
        else
            steer(at, exit, false, kLeadingPace);
    }

    static bool swinging(GameObject& hero) {
        auto* fighter = hero.getComponent<Figher>();
        auto* animation = hero.getComponent<Animation>();
        return fighter && animation && animation->isPlaying(fighter->attack.name);
    }

    // One swing after the last: a special whose button takes presses and whose recharge has run out, else
    // the basic attack.
    void strike(GameObject& hero) {
        if (now() - levelStart < kFirstStrike || now() - lastStrike < kStrikeRetry || swinging(hero)) return;
        for (size_t i = 0; i < kSpecials.size(); ++i) {
            if (now() - lastSpecial[i] >= kSpecialRecharge && press(kSpecials[i])) {
                lastSpecial[i] = lastStrike = now();
                return;
            }
        }
        if (press("Saldir")) lastStrike = now();
    }

    void horseback(GameObject& hero, Vec3 at, GameObject* enemy, float enemyDistance) {
        HorseController* horse = hero.getComponent<Rider>()->horse();
        if (!enemy || !horse) {
            stand();
            return;
        }
        // The horse's sword sweeps a ring round the rider, killing or nearly where it touches: a press is
        // kept for a soldier within its reach, or the next press waits 2 s while he stands in it. The last
        // sweep's flag drops 2 s after its press, and a press in that very frame would be undone by it, so
        // the next one waits for the flag.
        if (enemyDistance <= kHorseStrikeRange && now() - levelStart >= kFirstStrike &&
            now() - lastHorseStrike >= kHorseStrikeEvery && !ThirdPersonController::attack &&
            press("SaldirAt"))
            lastHorseStrike = now();
        // A strike coming: the horse outruns a soldier on foot, so it rides on away from him.
        Vec3 away = awayFromStrikes(at, true);
        if (away != Vec3::zero()) {
            ride(horse->gameObject(), at, at + away * kDodgeStep);
            return;
        }
        ride(horse->gameObject(), at, enemy->transform().position());
    }

    void tell(const char* what) {
        told = true;
        if (!report) return;
        *report << "autoplay: " << scene << ' ' << what << ' ' << std::fixed << std::setprecision(2)
                << now() - levelStart << " s of game time, lowest health ";
        if (std::isinf(lowestHealth))
            *report << "unknown";
        else
            *report << std::setprecision(0) << lowestHealth << " of " << maxHealth;
        *report << '\n' << std::flush;
    }

    // One line for the scene's win or loss, whatever the scene is called.
    void outcomeTold() {
        if (told) return;
        if (outcome.state() == LevelOutcome::State::Won) {
            if (auto* hero = world.find("Karakter"))
                if (auto* health = hero->getComponent<HeroController>())
                    lowestHealth = std::min(lowestHealth, health->health);
            tell("won in");
            if (auto n = levelNumber(scene)) nextLevel = *n + 1;
        } else if (outcome.state() == LevelOutcome::State::Lost) {
            tell("lost after");
        }
    }

    void frame() {
        pressesThisFrame = 0;
        releaseTake();
        if (shown("LevelCompleteMenu") || shown("GameOverMenu")) {
            endOfLevel();
        } else if (GameObject* hero = world.find("Karakter")) {
            level(*hero);
        } else {
            menus();
        }
    }

    void loaded() {
        steps.clear();
        scene = world.scenes().activeSceneName();
        levelStart = now();
        lowestHealth = std::numeric_limits<float>::infinity();
        maxHealth = 0;
        told = false;
        lastMenuPress = unscaledNow();
        lastStrike = lastHorseStrike = lastPotion = kNever;
        lastSpecial.fill(kNever);
        if (auto n = levelNumber(scene); n && *n > nextLevel) nextLevel = *n;
    }
};

Autoplay::Autoplay(World& world) : impl_(std::make_shared<Impl>(world)) {
    addUiScriptSteps(impl_->scripted);
}

Autoplay::~Autoplay() = default;

void Autoplay::applyInput() {
    impl_->frame();
}

void Autoplay::endOfFrame() {
    impl_->outcomeTold();
}

void Autoplay::sceneLoaded(const nlohmann::ordered_json&) {
    impl_->loaded();
}

void Autoplay::setReport(std::ostream& out) {
    impl_->report = &out;
}

const std::vector<ScriptStep>& Autoplay::steps() const {
    return impl_->steps;
}

nlohmann::ordered_json Autoplay::script() const {
    Json list = Json::array();
    for (const ScriptStep& step : impl_->steps)
        list.push_back({{"at", step.at}, {step.kind, step.body}});
    return list;
}

} // namespace steppe
