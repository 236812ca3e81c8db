#include "flow/LevelUp.h"

#include "characters/Mob.h"
#include "characters/Rehine.h"
#include "combat/CanBari.h"
#include "flow/LevelUnlock.h"
#include "flow/LevelWin.h"
#include "platform/engine/SceneView.h"
#include "platform/engine/World.h"

#include <sstream>

namespace steppe {

namespace {
void checkGoal(const LevelUp& watcher, ValidationReport& report) {
    if (watcher.GerekliExperience <= 0)
        report.warn("GerekliExperience of 0 or less wins the level at its start");
}

// Each soldier and each hostage adds one to the kill counter when it falls; a goal above their number is
// never met.
bool goalAboveTheFallen(const LevelUp& watcher, const SceneView& scene, ValidationReport& report) {
    int canFall = 0;
    for (auto& object : scene.objects())
        if (!object->isTemplate() && (object->getComponent<Mob>() || object->getComponent<Rehine>()))
            ++canFall;
    if (watcher.GerekliExperience <= static_cast<float>(canFall)) return false;
    std::ostringstream message;
    message << "goal " << watcher.GerekliExperience << " is above the " << canFall
            << " soldiers and hostages that can fall, so it is never met";
    report.refuse("GerekliExperience", message.str());
    return true;
}

// The kill counter stops at the action bar's base, so a goal above it is never met.
void checkGoalAgainstBar(const LevelUp& watcher, const SceneView& scene, ValidationReport& report) {
    if (goalAboveTheFallen(watcher, scene, report)) return;
    const CanBari* bar = scene.findObjectOfType<CanBari>();
    if (!bar || watcher.GerekliExperience <= bar->experienceBase) return;
    std::ostringstream message;
    message << "goal " << watcher.GerekliExperience << " is above the action bar's experienceBase "
            << bar->experienceBase << " and can never be met";
    report.refuse("GerekliExperience", message.str());
}
} // namespace

void LevelUp::describe(Describe<LevelUp>& d) {
    d.field("dying", &LevelUp::dying);
    d.field("die", &LevelUp::die);
    d.field("LevelMenu", &LevelUp::LevelMenu).expected();
    d.field("GerekliExperience", &LevelUp::GerekliExperience);
    d.check(&checkGoal);
    d.checkScene(&checkGoalAgainstBar);
    d.field("theMM", &LevelUp::theMM);
    d.method("LevelAtla", &LevelUp::LevelAtla);
    d.method("ResumeMethod", &LevelUp::ResumeMethod);
    d.method("dieMethod", &LevelUp::dieMethod);
}

void LevelUp::Start() {
    dying = true;
    die = true;
    theMM = world().findObjectOfType<MoneyManager>();
}

void LevelUp::LateUpdate() {
    // At or above: two kills in one cycle may jump over the goal.
    if (CanBari::experience < GerekliExperience) return;
    dying = false;
    LevelWin::claim(world());
    world().log().info("LevelUp");
    // Every frame of a met goal asks again and only the first call completes, so one pending call is enough.
    if (!isInvoking("dieMethod")) invoke("dieMethod", 2);
}

void LevelUp::dieMethod() {
    if (dying || !die) return;
    dying = true;
    die = false;
    LevelWin::complete(world(), LevelMenu, theMM.get());
}

void LevelUp::ResumeMethod() {
    if (LevelMenu) LevelMenu->setActive(true);
    world().setTimeScale(1);
}

void LevelUp::LevelAtla() {
    LevelUnlock::unlockNext(world());
}

STEPPE_COMPONENT(LevelUp)

} // namespace steppe
