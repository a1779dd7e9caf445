/*
 * Drains or refills the stamina bar by a fixed step per update, as change_staminarate directs;
 * HeroFlight sets that direction through set_stamina_order(). At the exhausted mark the component
 * shows staminatext for 3 s, raises stamina_empty, which HeroFlight answers with a fly button
 * press, and goes back to refilling.
 */
#include "hero/Stamina_Controls.h"

#include "engine/log.h"
#include "flow/game_events.h"

namespace {
constexpr float refill_per_frame = 0.03f;
constexpr float drain_per_frame = 0.025f;
constexpr float exhausted_at = 0.1f;
constexpr float drift = 1e-4f;  // allows for the float error of 36 per-frame steps
}  // namespace

void Stamina_Controls::start() {
    if (player_stamina) player_stamina->set_fill_amount(1.0f);
    else
        engine::log::warn_once(*this, "player_stamina is not set");
    if (!staminatext)
        engine::log::warn_once(*this, "staminatext is not set");
    decrease_stamina_rate = 0.1f;
    change_staminarate = true;
    anim = game_object().get_component<engine::Animator>();
    controller = game_object().get_component<engine::Collider>();
}

void Stamina_Controls::update() {
    if (!player_stamina) return;
    const float f = player_stamina->fill_amount();
    if (f > 1.0f || f < 0.0f) return;
    if (change_staminarate) {
        player_stamina->set_fill_amount(f + refill_per_frame);
        return;
    }
    player_stamina->set_fill_amount(f - drain_per_frame);
    // From full, 36 steps of 0.025 take away 0.9 and leave 0.1, the exhausted mark; refilling from
    // there takes 30 steps of 0.03.
    if (player_stamina->fill_amount() <= exhausted_at + drift) endstaminadecreasing_effects();
}

void Stamina_Controls::set_stamina_order(bool setstamina) { change_staminarate = setstamina; }

void Stamina_Controls::endstaminadecreasing_effects() {
    if (staminatext) staminatext->set_active(true);
    if (!flow::game_events::stamina_empty(game_object())) engine::log::warn_once(*this, "no HeroFlight to end the flight");
    // Must follow the event: the fly button press it triggers orders a drain, and this line turns
    // the bar back to refilling.
    change_staminarate = true;
    invoke("off_staminatext", 3.0f);
}

void Stamina_Controls::off_staminatext() {
    if (staminatext) staminatext->set_active(false);
}

void Stamina_Controls::falseflyanim() {
    if (anim) anim->set_bool("flymode", false);
}

BRAWL_COMPONENT(Stamina_Controls)
