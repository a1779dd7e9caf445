/*
 * Turns trigger events of "Player" colliders into one static flag, without counting overlaps.
 */
#include "world/Firechecker.h"

bool Firechecker::Firecheck = false;

// The comma expression registers the reset during static initialisation and yields true.
[[maybe_unused]] static const bool reset_firecheck =
    (engine::Registry::get().add_static_reset([] { Firechecker::Firecheck = false; }), true);

void Firechecker::on_trigger_enter(engine::Collider& other) {
    if (other.game_object().compare_tag("Player")) Firecheck = true;
}

void Firechecker::on_trigger_exit(engine::Collider& other) {
    if (other.game_object().compare_tag("Player")) Firecheck = false;
}

BRAWL_COMPONENT(Firechecker)
