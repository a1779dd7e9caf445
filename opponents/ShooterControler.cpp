/*
 * Runs an armed officer by his distance to Target, measured each frame. Beyond max_followdistance
 * the patrol component does the walking; inside it the patrol is switched off and this class
 * steers the agent; within the stopping distance he shows the gun, turns and fires. The fire timer
 * only starts the animation, and the shots follow from that animation's progress. Die sets dead,
 * which ends the decisions.
 */
#include "opponents/ShooterControler.h"

#include "engine/log.h"
#include "engine/time.h"
#include "flow/game_events.h"
#include "kits/WeaponLauncher.h"
#include "opponents/NavMeshMovementPoints.h"
#include "opponents/heading.h"

namespace {
constexpr float facing_range = 20.0f;  // within this the officer turns to the hero
constexpr float shot_from = 0.6f;      // part of the firing animation after which he shoots
}  // namespace

void ShooterControler::start() { animator = game_object().get_component<engine::Animator>(); }

void ShooterControler::update() {
    if (!Target) {
        engine::log::warn_once("officer " + game_object().path() + " has no Target");
        return;
    }
    distance = glm::distance(transform().position(), Target->transform().position());
    if (dead) return;
    if (!navAgent || !animator) {
        engine::log::warn_once("officer " + game_object().path() + " needs a navAgent and an Animator");
        return;
    }
    decide();
}

void ShooterControler::decide() {
    if (auto* patrol = game_object().get_component<NavMeshMovementPoints>()) {
        // The patrol has to be off before the chase below sets a destination, or both would give
        // walking orders. At exactly max_followdistance neither test holds and the patrol keeps
        // its last state.
        if (distance < max_followdistance) patrol->canMove = false;
        if (distance > max_followdistance) patrol->canMove = true;
    }
    if (distance < max_followdistance) {
        if (!navAgent->enabled()) navAgent->set_enabled(true);
        navAgent->stopping_distance = stopdistance;
        navAgent->set_destination(Target->transform().position());
        const float top = navAgent->speed;
        // The walk blend gets the speed as a share of the agent's top speed: 1.75 out of 3.5 gives
        // 0.5. A top speed of 0 yields 0 instead of a division by zero.
        animator->set_float("speed", top > 0 ? glm::length(navAgent->velocity()) / top : 0.0f);
    }

    // Compares with the agent's current stopping distance, which equals stopdistance during a
    // chase but otherwise is whatever was last set on the agent.
    canPunch = distance <= navAgent->stopping_distance;
    if (engine::GameObject* gun = gun_in_hand()) gun->set_active(canPunch);
    animator->set_bool("canPunch", canPunch);

    // With YPrevAngle at 0 this folds a heading of 0 to 360 into a signed angle: 270 becomes -90.
    m_Yaw = opponents::heading::delta_angle(YPrevAngle, opponents::heading::yaw(transform()));
    animator->set_float("yaw", m_Yaw);
    if (!canPunch) return;

    const engine::AnimatorStateInfo state = animator->current_state_info();
    // The test holds on each frame past 0.6 of the state, so LaunchWeapon can be called many times
    // in one animation.
    if (state.is_name("OfficerGun") && state.normalized_time > shot_from) LaunchWeapon();
    if (distance < facing_range) opponents::heading::face_level(transform(), Target->transform().position());
    // rate adds up seconds only while the hero is within reach, and keeps its sum when he steps
    // away. The comparison is strict: with frames of 0.5 seconds and a firerate of 2, the sum
    // reaches 2.5 on the fifth frame and the trigger comes on the sixth.
    if (rate > firerate) {
        animator->set_trigger("Fire");
        rate = 0.0f;
    } else {
        rate += engine::time::delta();
    }
}

engine::GameObject* ShooterControler::gun_in_hand() const { return Weaponshoot ? Weaponshoot->parent() : nullptr; }

void ShooterControler::LaunchWeapon() {
    auto* launcher = Weaponshoot ? Weaponshoot->get_component<WeaponLauncher>() : nullptr;
    if (launcher) launcher->shoot();
    else engine::log::warn_once("officer " + game_object().path() + " has no Weaponshoot with a WeaponLauncher");
}

void ShooterControler::onHit() {
    if (animator) animator->set_trigger("Hit");
}

void ShooterControler::Die() {
    dead = true;
    // His decisions end here; so must the walking they started, or the body glides on.
    if (navAgent) navAgent->stop();
    if (auto* patrol = game_object().get_component<NavMeshMovementPoints>()) patrol->canMove = false;
    if (animator) animator->set_trigger("Dead");
    if (engine::GameObject* gun = gun_in_hand()) gun->set_active(false);
    // He stays in the scene for five seconds, which leaves time for the death animation to be
    // seen.
    invoke("offthis_obj", 5.0f);
    flow::game_events::enemy_killed();
}

void ShooterControler::offthis_obj() { game_object().set_active(false); }

BRAWL_COMPONENT(ShooterControler)
