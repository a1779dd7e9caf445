/*
 * Plays a numbered attack through two animator parameters on player, HitNumber and HitTrigger,
 * after turning it to its target. A delayed call then puts the number back to 0.
 */
#include "opponents/ActionReactionAnim.h"

#include "engine/animation.h"
#include "engine/log.h"

namespace {
engine::Animator* animator_of(const engine::ObjectRef& o) { return o ? o->get_component<engine::Animator>() : nullptr; }
}  // namespace

void ActionReactionAnim::attack(int number) {
    LookAtEnemy();
    if (auto* animator = animator_of(player)) {
        // Set before the trigger, so the number is already in place when the trigger is acted on.
        animator->set_int("HitNumber", number);
        animator->set_trigger("HitTrigger");
    } else {
        engine::log::warn_once("ActionReactionAnim on " + game_object().path() + " has no player with an Animator");
    }
    invoke("ResetHitNumber", 0.1f);
}

void ActionReactionAnim::LookAtEnemy() {
    // An empty target list leaves the fighter as it stands.
    if (player && !enemy.empty() && enemy.back()) player->transform().look_at(enemy.back()->transform());
}

void ActionReactionAnim::ResetHitNumber() {
    if (auto* animator = animator_of(player)) animator->set_int("HitNumber", 0);
}

BRAWL_COMPONENT(ActionReactionAnim)
