/*
 * Knocks a prop away when an object with a hitting tag touches it, whether the contact arrives as
 * a collision or as a trigger. Both callbacks filter by tag and end in hit_by, which picks a
 * force, frees the body, pushes and spins it, and schedules the sound. No state marks a prop as
 * already hit, so a further contact pushes it again.
 */
#include "opponents/ProbAI.h"

#include "engine/audio.h"
#include "engine/log.h"

namespace {
bool hits(const engine::GameObject& o) { return o.compare_tag("HammerJump") || o.compare_tag("Hit"); }
}  // namespace

void ProbAI::on_collision_enter(const engine::Collision& collision) {
    if (collision.game_object && hits(*collision.game_object)) hit_by(*collision.game_object);
}

void ProbAI::on_trigger_enter(engine::Collider& other) {
    if (hits(other.game_object())) hit_by(other.game_object());
}

void ProbAI::hit_by(engine::GameObject& other) {
    // Hands and feet push a fifth as hard as other hitting objects; trees take a tenth.
    const bool limb = other.name() == "RightHand" || other.name() == "RightFoot";
    const bool tree = game_object().compare_tag("tree");
    // Worked out afresh on each hit, so a value set through the reflected field is overwritten.
    // RightHand on a tree gives 10; a hammer on an ordinary prop gives 500.
    force = limb ? (tree ? 10.0f : 100.0f) : (tree ? 50.0f : 500.0f);
    if (auto* body = game_object().get_component<engine::Rigidbody>()) {
        const engine::Transform& o = other.transform();
        // A kinematic body does not respond to forces, so it must be released before the pushes
        // below.
        body->set_kinematic(false);
        body->add_force(o.up() * force);
        body->add_force(o.forward() * force);
        body->add_relative_torque(o.forward() * force);
    } else {
        engine::log::warn_once("prop " + game_object().path() + " has no Rigidbody to knock away");
    }
    invoke("play_Hit_Sound", 0.1f);
}

void ProbAI::play_Hit_Sound() {
    if (auto* audio = game_object().get_component<engine::AudioSource>()) audio->play();
}

BRAWL_COMPONENT(ProbAI)
