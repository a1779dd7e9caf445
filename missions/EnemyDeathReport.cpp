/*
 * Polls the enemy's dead flag each frame and forwards the first death to the mission controller.
 */
#include "missions/EnemyDeathReport.h"

#include "engine/log.h"
#include "missions/game_controller_call.h"
#include "opponents/FightingPed.h"

void EnemyDeathReport::start() {
    if (!game_object().get_component<FightingPed>())
        engine::log::warn_once(*this, "no FightingPed whose death to report");
}

void EnemyDeathReport::update() {
    if (reported) return;
    auto* ped = game_object().get_component<FightingPed>();
    if (!ped || !ped->dead) return;
    // Set before the call, so later frames return early while the body stays dead.
    reported = true;
    call_on_game_controller(call, "EnemyDeathReport on " + game_object().path());
}

BRAWL_COMPONENT(EnemyDeathReport)
