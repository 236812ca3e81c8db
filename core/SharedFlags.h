#pragma once

namespace steppe {

// The static flags and counters the game's rules name, kept below every game folder so that any behaviour
// reads them without including the one that owns them. Each owner takes its own as a base, so the rules'
// names ("Silah::Swimmming") still name them, in code and in probes.

struct ThirdPersonControllerShared {
    // The shared attack flag: an attack, bow shot or horseback strike of the hero is under way.
    inline static bool attack = false;
    // The sprint button is held.
    inline static bool Sprint = false;
    // The down clip has played to 90 % of its length.
    inline static bool dyer = false;
};

struct FigherShared {
    // True while the fighter acts from horseback.
    inline static bool Mounted = false;
    // True while the hero's fighter is up and may fight; false once its own health is used up.
    inline static bool dying = false;
};

struct CanBariShared {
    // The kill counter: experience gathered in the current level. Not stored, not reset by scene changes.
    inline static float experience = 0;
};

struct MissionShared {
    // The mission map panel is closed, so its next toggle opens it.
    inline static bool Acik2 = false;
};

struct SilahShared {
    // The hero rides a horse.
    inline static bool Mount = false;
    // The hero, or the horse he rides, swims.
    inline static bool Swimmming = false;
};

} // namespace steppe
