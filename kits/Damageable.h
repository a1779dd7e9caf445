#pragma once
// The one way into anything that takes damage. An attacker (a melee probe, a projectile, an
// explosion, a laser, a striking volume) builds a Blow and hands it to the victim's take_blow;
// the victim owns its health, its bar and what running out means, and reads the blow in its own
// measure (a health fraction, hit points, a bar's share). Nothing flows back but whether the
// victim took the blow, which spends a projectile.
#include "engine/object.h"
#include "engine/physics.h"

struct Blow {
    enum class Kind {
        Strike,   // a melee blow landed by a probe: `amount` off the victim's health, `reaction` played
        Contact,  // the solid contact `contact` of a striking object
        Volume,   // the striking collider `volume` entered a hit volume
        Blast,    // an explosion reached the victim: `amount` hit points
        Beam,     // a laser beam struck: `amount` health
        Fatal,    // kills at once
    };
    Kind kind = Kind::Strike;
    float amount = 0.0f;
    int reaction = 0;                            // the reaction animation played, 0 for none
    engine::GameObject* source = nullptr;        // what struck, if it is an object
    const engine::Collision* contact = nullptr;  // Contact only
    engine::Collider* volume = nullptr;          // Volume only
};

class Damageable {
public:
    // Whether the victim took the blow (it may be locked out, dead or immune to this kind).
    virtual bool take_blow(const Blow& blow) = 0;

protected:
    ~Damageable() = default;
};
