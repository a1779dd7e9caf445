/*
 * Keeps one pending blow in the Ref fields and the hit window: arm fills them from an attack row,
 * replacing whatever was pending, and strike passes a finished Blow to its victim. Both schedule a
 * reset by operation name.
 */
#include "kits/MeleeFighter.h"

namespace {
constexpr float probe_radius = 0.2f;  // sphere probed around a hit box
constexpr float reset_after = 0.1f;   // the hit and reaction numbers go back to 0 this much later
}  // namespace

void MeleeFighter::arm(engine::Animator& anim, const Attack& attack) {
    anim.set_int("HitNumber", attack.number);
    anim.set_trigger("HitTrigger");
    invoke("ResetHitNumber", reset_after);
    // box is a pointer to member, so a table row names a limb and this object supplies its own
    // collider for it.
    otherRef = this->*attack.box;
    reactionNumberRef = attack.number;
    hitBoxCollisionActiveTime = attack.window;
    layerMaskNameRef = attack.layer;
}

std::vector<engine::Collider*> MeleeFighter::reached_by(const engine::Collider& box, const std::string& layer) {
    return engine::physics::overlap_sphere(box.bounds().center, probe_radius, engine::physics::layer_mask({layer}));
}

// Not a pure query: a victim in a state tagged HitTag also gets its ActionToReaction trigger set,
// so ask once per blow.
bool MeleeFighter::takes_blow(engine::Animator& struck, const char* open_state) {
    const engine::AnimatorStateInfo state = struck.current_state_info();
    if (state.is_name(open_state)) return true;
    if (!state.is_tag("HitTag")) return false;
    struck.set_trigger("ActionToReaction");
    return true;
}

void MeleeFighter::strike(Damageable& struck, const Blow& blow) {
    invoke("ResetReactionNumber", reset_after);
    struck.take_blow(blow);
}

void MeleeFighter::play_reaction(engine::Animator& struck, int reactionNumber) {
    struck.set_int("ReactionNumber", reactionNumber);
    struck.set_trigger("ReactionTrigger");
}

const char* MeleeFighter::name_of(HitBox box) {
    for (const NamedBox& b : hit_boxes)
        if (b.box == box) return b.name;
    return "hit box";
}
