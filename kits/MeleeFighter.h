#pragma once
// A hand-to-hand fighter: eight limb hit boxes, six attacks (three punches, three kicks) from a
// table, and the blow an attack arms. The fighter decides when an attack may start and what a
// landed blow does; this part starts the attack animation, arms the blow, finds what a hit box
// reaches and hands the blow to the one struck (a Damageable), which plays its reaction and
// lowers its own health. The fighter's type registers the operations ResetHitNumber and
// ResetReactionNumber, which the delayed calls armed here name.
#include <array>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "kits/Damageable.h"

class MeleeFighter : public engine::Component {
public:
    engine::Ref<engine::Collider> hitBoxLeftHand;
    engine::Ref<engine::Collider> hitBoxLeftUpperHand;
    engine::Ref<engine::Collider> hitBoxRightHand;
    engine::Ref<engine::Collider> hitBoxRightUpperHand;
    engine::Ref<engine::Collider> hitBoxLeftLeg;
    engine::Ref<engine::Collider> hitBoxLeftUpperLeg;
    engine::Ref<engine::Collider> hitBoxRightLeg;
    engine::Ref<engine::Collider> hitBoxRightUpperLeg;
    float hitBoxCollisionActiveTime;         // time left in the hit window; may go negative
    engine::Ref<engine::Collider> otherRef;  // hit box of the pending blow
    std::string layerMaskNameRef;            // layer the pending blow probes
    int reactionNumberRef = 0;               // 0: no blow

    // Each starts its row of the fighter's attack table.
    void PunchButton1() { start_attack(attacks()[0]); }
    void PunchButton2() { start_attack(attacks()[1]); }
    void PunchButton3() { start_attack(attacks()[2]); }
    void KickButton1() { start_attack(attacks()[3]); }
    void KickButton2() { start_attack(attacks()[4]); }
    void KickButton3() { start_attack(attacks()[5]); }

    // What a melee victim does with a blow's reaction: plays it on its own animator.
    static void play_reaction(engine::Animator& struck, int reactionNumber);

    // The eight hit boxes and the hit window, as content fields.
    template <class T> static void reflect_hit_boxes(engine::TypeBuilder<T>& t);
    // The pending blow, as content fields.
    template <class T> static void reflect_pending_blow(engine::TypeBuilder<T>& t);
    // The six attacks, as operations.
    template <class T> static void reflect_attacks(engine::TypeBuilder<T>& t);

protected:
    using HitBox = engine::Ref<engine::Collider> MeleeFighter::*;
    struct Attack {
        int number;      // "HitNumber" of the attack and reaction number of its blow
        HitBox box;
        HitBox second;   // probed together with box; null for most attacks
        float window;    // seconds the blow stays armed
        const char* layer;  // layer the blow probes
    };
    using AttackTable = std::array<Attack, 6>;  // Punch 1..3, Kick 1..3

    explicit MeleeFighter(float hit_window) : hitBoxCollisionActiveTime(hit_window) {}

    virtual const AttackTable& attacks() const = 0;
    virtual void start_attack(const Attack& attack) = 0;

    // Starts the attack animation and arms its blow on `box`, the window and the layer.
    void arm(engine::Animator& anim, const Attack& attack);
    // The colliders of `layer` within reach of a hit box.
    static std::vector<engine::Collider*> reached_by(const engine::Collider& box, const std::string& layer);
    // Whether the one struck takes the blow: in `open_state`, or already reeling from one (which
    // it then cuts short).
    static bool takes_blow(engine::Animator& struck, const char* open_state);
    // Hands `blow` to the one struck; ResetReactionNumber later ends the reaction it plays.
    void strike(Damageable& struck, const Blow& blow);

    static const char* name_of(HitBox box);

private:
    struct NamedBox {
        const char* name;
        HitBox box;
    };
    static const std::array<NamedBox, 8> hit_boxes;
};

// Constant, so that it is ready for the registry while the game's types register at start-up.
inline constexpr std::array<MeleeFighter::NamedBox, 8> MeleeFighter::hit_boxes{{
    {"hitBoxLeftHand", &MeleeFighter::hitBoxLeftHand},
    {"hitBoxLeftUpperHand", &MeleeFighter::hitBoxLeftUpperHand},
    {"hitBoxRightHand", &MeleeFighter::hitBoxRightHand},
    {"hitBoxRightUpperHand", &MeleeFighter::hitBoxRightUpperHand},
    {"hitBoxLeftLeg", &MeleeFighter::hitBoxLeftLeg},
    {"hitBoxLeftUpperLeg", &MeleeFighter::hitBoxLeftUpperLeg},
    {"hitBoxRightLeg", &MeleeFighter::hitBoxRightLeg},
    {"hitBoxRightUpperLeg", &MeleeFighter::hitBoxRightUpperLeg},
}};

template <class T> void MeleeFighter::reflect_hit_boxes(engine::TypeBuilder<T>& t) {
    for (const NamedBox& b : hit_boxes) t.field(b.name, static_cast<engine::Ref<engine::Collider> T::*>(b.box));
    t.field("hitBoxCollisionActiveTime", static_cast<float T::*>(&MeleeFighter::hitBoxCollisionActiveTime))
        .fixed("the time left of the blow in progress; each attack sets it from the fighter's attack table");
}

template <class T> void MeleeFighter::reflect_pending_blow(engine::TypeBuilder<T>& t) {
    t.field("otherRef", static_cast<engine::Ref<engine::Collider> T::*>(&MeleeFighter::otherRef))
        .field("layerMaskNameRef", static_cast<std::string T::*>(&MeleeFighter::layerMaskNameRef))
        .field("reactionNumberRef", static_cast<int T::*>(&MeleeFighter::reactionNumberRef));
}

template <class T> void MeleeFighter::reflect_attacks(engine::TypeBuilder<T>& t) {
    using Op = void (T::*)();
    t.op("PunchButton1", static_cast<Op>(&MeleeFighter::PunchButton1))
        .op("PunchButton2", static_cast<Op>(&MeleeFighter::PunchButton2))
        .op("PunchButton3", static_cast<Op>(&MeleeFighter::PunchButton3))
        .op("KickButton1", static_cast<Op>(&MeleeFighter::KickButton1))
        .op("KickButton2", static_cast<Op>(&MeleeFighter::KickButton2))
        .op("KickButton3", static_cast<Op>(&MeleeFighter::KickButton3));
}
