#include "combat/Figher.h"

#include "characters/FightRules.h"
#include "characters/Mob.h"
#include "combat/ArrowManager.h"
#include "combat/AttackButton.h"
#include "combat/DusmanaBak.h"
#include "combat/ThirdPersonController.h"
#include "combat/atak.h"
#include "core/CanManager.h"
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/engine/SceneView.h"
#include "platform/engine/World.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/StoreService.h"

#include <algorithm>
#include <limits>

namespace steppe {

namespace {

// A window that opens at or after half the clip can never let a strike land.
void checkFigher(const Figher& f, ValidationReport& report) {
    // One impactTime serves all four clips, so the shortest sets the limit. With a 1.0 s clip, 0.4
    // leaves a window from 0.4 to 0.5, while 0.5 itself is refused because Vurus compares strictly
    // on both sides.
    for (const AnimationClip* clip : {&f.attack1, &f.attack2, &f.attack3, &f.attack4})
        if (!clip->empty() && f.impactTime >= 0.5 * clip->length)
            report.refuse("impactTime " + std::to_string(f.impactTime) + " is not below half of \"" +
                          clip->name + "\": no strike could land");
}

// The fighter plays its clips by name on the hero's Animation, so one missing from its list never plays and
// the swing that needs it never comes.
void checkClipsListed(const Figher& f, ValidationReport& report) {
    const Animation* animation = f.gameObject().getComponent<Animation>();
    if (!animation) return;
    std::vector<std::string> listed;
    for (const AnimationClip& clip : animation->clips)
        listed.push_back(clip.name);
    if (!animation->clip.empty()) listed.push_back(animation->clip.name);
    const std::pair<const char*, const AnimationClip*> fields[] = {
        {"attack1", &f.attack1}, {"attack2", &f.attack2},         {"attack3", &f.attack3},
        {"attack4", &f.attack4}, {"attackArrow", &f.attackArrow}, {"attack", &f.attack}};
    for (auto [field, clip] : fields)
        if (!clip->empty() && std::find(listed.begin(), listed.end(), clip->name) == listed.end())
            report.warn(field, "clip \"" + clip->name +
                                   "\" is not in the Animation's clips, so it never plays" +
                                   didYouMean(clip->name, listed));
}

// A blow lands only through a blade: an `atak` with a trigger capsule, touching an "Enemy" while the attack
// clip plays. Without one, or with a base damage that the sword's bonus cannot lift above 0, the hero
// harms no one.
void checkWeapon(const Figher& f, const SceneView& scene, ValidationReport& report) {
    checkClipsListed(f, report);
    bool blade = false;
    for (auto& object : scene.objects())
        if (object->getComponent<atak>())
            if (const auto* capsule = object->getComponent<CapsuleCollider>(); capsule && capsule->isTrigger)
                blade = true;
    if (!blade)
        report.warn(
            "no object holds an atak with a trigger CapsuleCollider, so the hero's sword strikes no one");
    // The weakest swing is the plain one: hasar and 50 more.
    if (f.hasar + 50 <= 0)
        report.warn("hasar", "hasar " + std::to_string(f.hasar) + " leaves the plain swing " +
                                 std::to_string(f.hasar + 50) + " damage, so the sword harms no one");
}

} // namespace

void Figher::describe(Describe<Figher>& d) {
    d.shared("Mounted", &Figher::Mounted);
    d.shared("dying", &Figher::dying);
    d.field("attack1", &Figher::attack1).required();
    d.field("attack2", &Figher::attack2).required();
    d.field("attack3", &Figher::attack3).required();
    d.field("attack4", &Figher::attack4).required();
    d.field("attackArrow", &Figher::attackArrow).required();
    // The frame step asks whether it plays, so it must hold a clip from the start.
    d.field("attack", &Figher::attack).required();
    d.field("Gaza1", &Figher::Gaza1);
    d.field("Gaza2", &Figher::Gaza2);
    d.field("Gaza3", &Figher::Gaza3);
    d.field("Gaza4", &Figher::Gaza4);
    d.field("Gaza", &Figher::Gaza);
    d.field("hitSound", &Figher::hitSound);
    d.field("SwordSound", &Figher::SwordSound);
    // The start adds the sword bonus (50) and a special strike 100 more: both must still fit an int.
    d.field("hasar", &Figher::hasar).atMost(std::numeric_limits<int>::max() - 150);
    d.field("koruma", &Figher::koruma);
    d.field("damage", &Figher::damage);
    d.field("impactTime", &Figher::impactTime).atLeast(0);
    d.field("impacted", &Figher::impacted);
    d.field("range2", &Figher::range2).atLeast(0);
    d.field("countDown", &Figher::countDown);
    d.field("healBase", &Figher::healBase).atLeast(0);
    d.field("heal", &Figher::heal);
    d.field("CanZamani", &Figher::CanZamani);
    d.field("saldiri", &Figher::saldiri);
    d.field("saldiri2", &Figher::saldiri2);
    d.field("saldiri3", &Figher::saldiri3);
    d.field("saldiri4", &Figher::saldiri4);
    d.field("timer1", &Figher::timer1);
    d.field("timer2", &Figher::timer2);
    d.field("timer3", &Figher::timer3);
    d.field("Soundtimer", &Figher::Soundtimer);
    d.field("ses", &Figher::ses);
    d.field("dyer", &Figher::dyer);
    d.field("Mounted2", &Figher::Mounted2);
    d.field("Saldir2", &Figher::Saldir2);
    d.field("Saldir3", &Figher::Saldir3);
    d.field("Saldir4", &Figher::Saldir4);
    d.field("theCM", &Figher::theCM);
    d.field("theAM", &Figher::theAM);
    d.field("arrow", &Figher::arrow).expected();
    d.method("saldir", &Figher::saldir);
    d.method("saldir2", &Figher::saldir2);
    d.method("saldir3", &Figher::saldir3);
    d.method("saldir4", &Figher::saldir4);
    d.method("zamnanci1", &Figher::zamnanci1);
    d.method("zamnanci2", &Figher::zamnanci2);
    d.method("zamnanci3", &Figher::zamnanci3);
    d.method("SesZamanci", &Figher::SesZamanci);
    d.method("Bow", &Figher::Bow);
    d.method("HorseAttack", &Figher::HorseAttack);
    d.method("hpfull", &Figher::hpfull);
    d.method("ResumeMethod", &Figher::ResumeMethod);
    d.method("Vurus", &Figher::Vurus);
    d.method("VurusHorse", &Figher::VurusHorse);
    d.method("getHit", &Figher::getHit);
    d.method("sesver", &Figher::sesver);
    d.method("AttackOff", &Figher::AttackOff);
    d.method("combatEscpaeCountDown", &Figher::combatEscpaeCountDown);
    d.check(&checkFigher);
    d.checkScene(&checkWeapon);
}

namespace {

// Every key that reads 1 overwrites the value, so the last one listed wins.
struct KeyValue {
    const char* key;
    int value;
};

void readTable(GuardedStore& guarded, std::initializer_list<KeyValue> table, int& out) {
    for (const KeyValue& row : table)
        if (guarded.getInt(row.key) == 1) out = row.value;
}

} // namespace

void Figher::Awake() {
    // A scene left during a swing would otherwise carry the flag into the next level.
    ThirdPersonController::attack = false;
}

void Figher::Start() {
    if (!Mounted2) {
        Saldir2 = buttonNamed(world(), "Saldir2");
        Saldir3 = buttonNamed(world(), "Saldir3");
        Saldir4 = buttonNamed(world(), "Saldir4");
    }
    animation_ = getComponent<Animation>();
    if (animation_) {
        for (const AnimationClip* clip : {&attack1, &attack2, &attack3, &attack4})
            if (AnimationState* state = animation_->state(clip->name)) state->speed = 1.15f;
    }
    Mounted = Mounted2;
    GuardedStore& guarded = world().service<StoreService>().guarded();
    // With no key at 1 the configured value stays. If Kilic3 and Kilic6 both read 1, hasar becomes
    // 75 and then 5. The table assigns, so the bonus at the end has to be added after it.
    readTable(guarded,
              {{"Kilic1", 0},
               {"Kilic2", 40},
               {"Kilic3", 75},
               {"Kilic4", 100},
               {"Kilic5", 200},
               {"Kilic6", 5},
               {"Kilic7", 10},
               {"Kilic8", 16},
               {"Kilic9", 18}},
              hasar);
    readTable(guarded,
              {{"Kalkan1", 0},
               {"Kalkan2", 4},
               {"Kalkan3", 6},
               {"Kalkan4", 8},
               {"Kalkan5", 10},
               {"Kalkan6", 1},
               {"Kalkan7", 2}},
              koruma);
    theCM = world().findObjectOfType<CanManager>();
    theAM = world().findObjectOfType<ArrowManager>();
    ses = true;
    heal = static_cast<float>(healBase);
    // True means that no request is waiting; the button methods set false to ask for an attack.
    saldiri = saldiri2 = saldiri3 = saldiri4 = true;
    dying = true;
    // Tarvan and Kemrin hit harder with the sword; Selvar's bonus is on arrows.
    if (guarded.getInt("Selvar") != 1) hasar += 50;
}

// False without an Animation, so callers may use animation_ unchecked once this has returned true.
bool Figher::attackPlaying() const {
    return animation_ && animation_->isPlaying(attack.name);
}

void Figher::playOnce(const std::string& clip) {
    if (animation_) animation_->play(clip);
}

void Figher::LateUpdate() {
    // Health never reads below zero.
    heal = std::max(heal, 0.0f);
    // In a sword attack the special buttons stay off until its clip is 87% through.
    if (!Mounted && attackPlaying()) {
        setInteractable(Saldir2, false);
        setInteractable(Saldir3, false);
        setInteractable(Saldir4, false);
        const AnimationState* state = animation_->state(attack.name);
        // The special buttons come back in the last 13% of the clip: for a length of 2 s, after
        // 1.74 s. A hero who is down keeps them off.
        if (state->time > 0.87 * state->length() && dying) {
            setInteractable(Saldir2, true);
            setInteractable(Saldir3, true);
            setInteractable(Saldir4, true);
        }
    }
    // The special-attack and cry timers run down.
    float delta = static_cast<float>(time().deltaTime);
    for (float* timer : {&timer1, &timer2, &timer3, &Soundtimer})
        if (*timer > 0) *timer -= delta;
    // A hurt hero alive gets a fortieth of his health back every 10 s.
    if (CanZamani >= 0 && heal >= 1 && heal < static_cast<float>(healBase)) {
        CanZamani += delta;
        if (CanZamani >= 10 && dying) {
            heal = std::min(heal + static_cast<float>(healBase / 40), static_cast<float>(healBase));
            CanZamani = 0;
        }
    }
    // At no health the hero fights no more; in the saddle his death runs at once.
    if (heal <= 0 && Mounted) {
        heal = 0;
        dying = false;
        dieMethod();
    }
    if (heal <= 0) {
        heal = 0;
        dying = false;
    }
    // Requests: the first ready attack starts, with its clip, cry, damage and button.
    struct SwordAttack {
        bool& request;
        bool ready;
        const AnimationClip& clip;
        const std::string& cry;
        int damage;
        const Ref<Button>* button;
    };
    // Row order is priority: the first attack to start raises the shared flag, and later rows then
    // skip. A special attack's timer starts at 5 and must be above 4, so it has one second to
    // begin and four more to wait out. With hasar at 90, the plain attack deals 140 and a special
    // one 190.
    for (SwordAttack a : {SwordAttack{saldiri, true, attack1, Gaza4, hasar + 50, nullptr},
                          SwordAttack{saldiri2, timer1 > 4, attack2, Gaza1, hasar + 100, &Saldir2},
                          SwordAttack{saldiri3, timer2 > 4, attack3, Gaza2, hasar + 100, &Saldir3},
                          SwordAttack{saldiri4, timer3 > 4, attack4, Gaza3, hasar + 100, &Saldir4}}) {
        if (!dying || ThirdPersonController::attack || a.request || impacted || !a.ready) continue;
        Gaza = a.cry;
        attack = a.clip;
        damage = a.damage;
        playOnce(attack.name);
        ThirdPersonController::attack = true;
        a.request = true;
        DusmanaBak();
        if (a.button) trigger(*a.button, "Pressed");
    }
    // Once the sword clip is over the hero may attack again.
    if (!Mounted && !attackPlaying()) {
        ThirdPersonController::attack = false;
        ses = true;
        impacted = false;
        saldiri = saldiri2 = saldiri3 = saldiri4 = true;
        trigger(Saldir2, "Normal");
        trigger(Saldir3, "Normal");
        trigger(Saldir4, "Normal");
    }
    // The hit sound follows 0.2 s into a sword attack.
    if (!Mounted && ses && attackPlaying()) {
        invoke("sesver", 0.2);
        ses = false;
    }
}

void Figher::saldir() {
    SesZamanci();
    saldiri = false;
}

void Figher::saldir2() {
    saldiri2 = false;
}

void Figher::saldir3() {
    saldiri3 = false;
}

void Figher::saldir4() {
    saldiri4 = false;
}

// timer1 gates the second attack, timer2 the third and timer3 the fourth. A press does not restart
// a running timer: 2 s after its start it stands at 3, below what the attack needs.
void Figher::zamnanci1() {
    SesZamanci();
    if (timer1 <= 0) timer1 = 5;
}

void Figher::zamnanci2() {
    SesZamanci();
    if (timer2 <= 0) timer2 = 5;
}

void Figher::zamnanci3() {
    SesZamanci();
    if (timer3 <= 0) timer3 = 5;
}

// The cry sounds only while this is above 3, so a start at 4 gives it one second, and hits in the
// remaining three stay without it.
void Figher::SesZamanci() {
    if (Soundtimer <= 0) Soundtimer = 4;
}

GameObject* Figher::FindClosestEnemy() const {
    // Inside this class the plain name DusmanaBak is the member method, so the class needs its
    // namespace.
    return steppe::DusmanaBak::FindClosestEnemy(gameObject());
}

void Figher::DusmanaBak() {
    GameObject* enemy = FindClosestEnemy();
    if (enemy && distance(enemy->transform().position(), transform().position()) <= range2)
        Reach::face(transform(), enemy->transform().position());
}

namespace {

void playSound(const GameObject& hero, const std::string& clip) {
    if (clip.empty()) return;
    if (auto* source = hero.getComponent<AudioSource>()) source->PlayOneShot(clip);
}

} // namespace

// The old repeat is cancelled first, or two would count down at once, twice as fast. The first
// tick has no delay, so 12 reaches 0 on the twelfth tick, about 11 s later.
void Figher::restartCountDown() {
    countDown = 12;
    cancelInvoke("combatEscpaeCountDown");
    invokeRepeating("combatEscpaeCountDown", 0, 1);
}

// With impactTime 0.3 and a clip of 1.2 s, contact counts after 0.3 and before 0.6. A landed blow
// sets impacted, which blocks further hits until LateUpdate sees the clip end, so one swing hurts
// once even if the blade stays in contact.
void Figher::Vurus() {
    GameObject* enemy = FindClosestEnemy();
    if (!enemy) return;
    if (!attackPlaying() || impacted) return;
    const AnimationState* state = animation_->state(attack.name);
    double t = state->time;
    if (!(impactTime < t && t < 0.5 * state->length())) return;
    // The nearest enemy takes the blow, whichever enemy's collider touched the blade.
    Mob* mob = enemy->getComponent<Mob>();
    if (!mob) return;
    mob->getHit(damage);
    playSound(gameObject(), SwordSound);
    if (Soundtimer > 3) playSound(gameObject(), Gaza);
    restartCountDown();
    impacted = true;
}

void Figher::combatEscpaeCountDown() {
    countDown -= 1;
    if (countDown == 0) cancelInvoke("combatEscpaeCountDown");
}

void Figher::shootArrow() {
    if (theAM) theAM->ReduceArrow(1);
    if (!arrow) return;
    Transform& bow = arrow->transform();
    GameObject& copy = world().instantiate(*arrow, bow.position(), bow.rotation());
    copy.setActive(true);
    if (auto* body = copy.getComponent<Rigidbody>()) body->velocity = bow.forward().normalized() * 23.5f;
    world().destroy(copy, 3);
}

void Figher::Bow() {
    if (Soundtimer <= 0) Soundtimer = 3.2f;
    // One shot at a time, and none once dying.
    if (ThirdPersonController::attack || impacted || !dying) return;
    int arrows = theAM ? static_cast<int>(theAM->currentOk) : 0;
    GameObject* enemy = FindClosestEnemy();
    const bool near = enemy && distance(enemy->transform().position(), transform().position()) < 30;
    // The bow clip plays; an enemy within 30 is faced and cried at.
    attack = attackArrow;
    Gaza = Gaza3;
    playOnce(attackArrow.name);
    if (near) Reach::face(transform(), enemy->transform().position());
    ThirdPersonController::attack = true;
    if (near && Soundtimer > 3) playSound(gameObject(), Gaza);
    // The arrow flies if one is left.
    if (arrows >= 1) shootArrow();
    // A shot at a near enemy opens combat and is its strike.
    if (near) {
        restartCountDown();
        impacted = true;
    }
}

// LateUpdate's reset at the end of a clip is skipped while Mounted, so a timed call lowers the
// attack flag after 2 s.
void Figher::HorseAttack() {
    if (Soundtimer <= 0) Soundtimer = 3.2f;
    Mounted = true;
    ThirdPersonController::attack = true;
    restartCountDown();
    impacted = true;
    invoke("AttackOff", 2);
}

void Figher::VurusHorse() {
    GameObject* enemy = FindClosestEnemy();
    Mob* mob = enemy ? enemy->getComponent<Mob>() : nullptr;
    if (!mob) return;
    if (!impacted) mob->KanAksin();
    // No hit window from horseback: every contact while the flag is up strikes again.
    mob->getHit(damage);
    if (Soundtimer > 3) playSound(gameObject(), Gaza);
    restartCountDown();
    impacted = true;
    invoke("AttackOff", 2);
}

// The parameter hides the clip of the same name. A blow of 20 against a koruma of 8 takes 12.
// Health may fall below zero here until the next LateUpdate raises it to 0.
void Figher::getHit(int attack) {
    heal -= static_cast<float>(attack - koruma);
}

// Nothing is spent at full health or while the hero is down.
void Figher::hpfull() {
    if (theCM && theCM->currentCan > 0 && heal != static_cast<float>(healBase) && dying) {
        heal = static_cast<float>(healBase);
        theCM->ReduceCan(1);
    }
}

void Figher::ResumeMethod() {
    world().setTimeScale(1);
}

void Figher::dieMethod() {
    if (!dying && !dyer) {
        dying = true;
        dyer = true;
    }
}

void Figher::sesver() {
    playSound(gameObject(), hitSound);
}

void Figher::AttackOff() {
    ThirdPersonController::attack = false;
}

STEPPE_COMPONENT(Figher)

} // namespace steppe
