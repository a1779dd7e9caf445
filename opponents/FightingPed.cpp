/*
 * Decides every frame what a street enemy does from its distance to the Target: leave it to its
 * patrol, chase, or turn and punch. decide measures the distance first, and the choice rests on
 * that value. A punch sets hitnumber and switches the fists on, and two delayed calls,
 * numbertozero and re_offcollider, undo that. Once dead is set, the agent is shut down and nothing
 * more is decided.
 */
#include "opponents/FightingPed.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "opponents/NavMeshMovementPoints.h"
#include "opponents/heading.h"

void FightingPed::start() {
    checkplayerinrange = true;
    effectonetime = true;
    body = game_object().get_component<engine::Rigidbody>();
    animator = game_object().get_component<engine::Animator>();
}

void FightingPed::update() {
    decide();
    // Stored after decide, so the next m_Yaw covers all turning since the end of this frame,
    // including that of UpdateRotation; it is stored even when decide returns early.
    YPrevAngle = opponents::heading::yaw(transform());
}

void FightingPed::decide() {
    if (Target) distance = glm::distance(Target->position(), transform().position());
    if (dead) {
        if (navAgent && navAgent->enabled()) {
            navAgent->stop();
            navAgent->set_enabled(false);
        }
        return;
    }
    if (!Target || !navAgent || !animator) {
        engine::log::warn_once(warned_, [&] { return "street enemy " + game_object().path() + " needs a Target, a navAgent and an Animator"; });
        return;
    }
    hand_over_patrol();
    if (distance < max_followdistance) chase();

    // chase sets stopping_distance to 2, so it has to run first for the punching reach to be 2
    // units.
    canPunch = distance <= navAgent->stopping_distance;
    if (canPunch) UpdateRotation();
    animator->set_bool("canPunch", canPunch);

    m_Yaw = opponents::heading::delta_angle(YPrevAngle, opponents::heading::yaw(transform()));
    animator->set_float("yaw", m_Yaw);

    if (canPunch) try_punch();
    else punch = false;
}

// Below the radius the enemy takes over from its patrol, above it hands back; at it, neither.
void FightingPed::hand_over_patrol() {
    auto* patrol = game_object().get_component<NavMeshMovementPoints>();
    if (!patrol) return;
    if (distance < max_followdistance) patrol->canMove = false;
    if (distance > max_followdistance) patrol->canMove = true;
}

void FightingPed::chase() {
    if (!navAgent->enabled()) navAgent->set_enabled(true);
    navAgent->stopping_distance = 2.0f;
    navAgent->set_destination(Target->position());
    const float top = navAgent->speed;
    animator->set_float("speed", top > 0 ? glm::length(navAgent->velocity()) / top : 0.0f);
}

// A due punch waits for "Firststate"; the timer runs only while the hero is in reach.
void FightingPed::try_punch() {
    // With a punchRate of 2, the first call after rate has passed 2 resets it and sets punch,
    // which stays set until Firststate is reached. Leaving reach drops the waiting punch but keeps
    // the time gathered in rate.
    if (rate > punchRate) {
        rate = 0.0f;
        effectonetime = true;
        punch = true;
    } else {
        rate += engine::time::delta();
        if (!punch) return;
    }
    if (!animator->current_state_info().is_name("Firststate")) return;
    temphitnumber = engine::random::range(1, 4);
    animator->set_int("hitnumber", temphitnumber);
    for (auto& fist : enemycol)
        if (fist) fist->set_enabled(true);
    invoke("numbertozero", 0.4f);
    invoke("re_offcollider", 1.5f);
    punch = false;
}

void FightingPed::UpdateRotation() {
    if (!Target) return;
    const glm::vec3 to_target = Target->position() - transform().position();
    if (to_target.x == 0.0f && to_target.z == 0.0f) return;
    glm::vec3 euler = transform().euler_angles();
    const float want = opponents::heading::yaw_of(to_target);
    // A 0.02 s frame closes 12% of the remaining angle; the clamp keeps a frame longer than 1/6 s
    // from turning past the Target.
    const float t = std::clamp(6.0f * engine::time::delta(), 0.0f, 1.0f);
    euler.y += opponents::heading::delta_angle(euler.y, want) * t;
    transform().set_euler_angles(euler);
}

void FightingPed::numbertozero() {
    if (animator) animator->set_int("hitnumber", 0);
}

void FightingPed::re_offcollider() {
    for (auto& fist : enemycol)
        if (fist) fist->set_enabled(false);
}

void FightingPed::on_trigger_stay(engine::Collider& other) {
    if (other.game_object().compare_tag("Player")) checkplayerinrange = true;
}

void FightingPed::on_trigger_exit(engine::Collider& other) {
    if (other.game_object().compare_tag("Player")) checkplayerinrange = false;
}

BRAWL_COMPONENT(FightingPed)
