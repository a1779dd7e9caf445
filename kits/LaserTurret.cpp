/*
 * Each shot restarts the recharge clock, shows the beam briefly and sends one ray that may damage
 * a LaserHealth; automatic and requested fire share fire_once, so both obey the same recharge.
 */
#include "kits/LaserTurret.h"

#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "kits/LaserHealth.h"

// last_shot_ starts at minus infinity, so the first shot need not wait.
bool LaserTurret::recharged() const { return engine::time::game_time() - last_shot_ >= recharge_time; }

void LaserTurret::update() {
    if (automatic_fire) fire_once();
}

bool LaserTurret::fire_once() {
    if (!recharged()) return false;
    last_shot_ = engine::time::game_time();
    ++shots_;
    if (auto* source = game_object().get_component<engine::AudioSource>()) source->play_one_shot(shot_sound);
    if (beam) {
        beam->set_active(true);
        invoke("hide_beam", beam_time);
    }
    engine::RaycastHit hit;
    // The health may sit on a parent of the collider struck.
    if (engine::physics::raycast(transform().position(), transform().forward(), hit, range) && hit.collider)
        if (auto* target = hit.collider->game_object().get_component_in_parent<LaserHealth>()) target->take_blow({.kind = Blow::Kind::Beam, .amount = damage, .source = &game_object()});
    return true;
}

void LaserTurret::hide_beam() {
    if (beam) beam->set_active(false);
}

BRAWL_COMPONENT(LaserTurret)
