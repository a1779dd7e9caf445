/*
 * Runs the cycle between normal and giant form on the fill of one bar. update() charges it and
 * shows the transform button at the top; playertransformbighulk() then sets isRuri, and
 * onlargeplayer() swaps the model 2 s later. While isRuri is set update() drains the bar, and near
 * the bottom playertransformation() clears the flag and has onsmallplayer() restore the chosen
 * character. The flag is static, so the hit code and the hero_is_giant event read it without a
 * reference to this component.
 */
#include "hero/RuriTransformManager_AR.h"

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "flow/GameDialogs_AR.h"
#include "flow/game_events.h"
#include "hero/HeroController.h"
#include "kits/EffectTrigger.h"
#include "kits/GroundMovement.h"
#include "kits/UiScaleAnimation.h"
#include "menus/PlayerChange.h"

bool RuriTransformManager_AR::isRuri = false;

[[maybe_unused]] static const bool reset_ruri =
    (engine::Registry::get().add_static_reset([] { RuriTransformManager_AR::isRuri = false; }), true);
[[maybe_unused]] static const bool tells_giant_form =
    flow::game_events::hero_is_giant.answer_with([] { return RuriTransformManager_AR::isRuri; });

namespace {
// Steps per update, not per second: an empty bar is full after 1 / 0.0025 = 400 updates, and a
// full one falls to 0.05 after 0.95 / 0.002 = 475.
constexpr float charge_per_frame = 0.0025f;
constexpr float drain_per_frame = 0.002f;
constexpr float change_back_at = 0.05f;
constexpr float growing_for = 2.0f;
// Hundreds of per-frame float steps drift from the decimal sums (400 x 0.0025 reads 0.999999);
// the thresholds allow for that so the form changes on the frame the rates promise.
constexpr float drift = 1e-4f;
}  // namespace

void RuriTransformManager_AR::start() {
    isRuri = false;
    for (engine::ObjectRef* btn : {&transformbtn, &transformbtnpan, &transformbtnant, &transformbtnhulk})
        if (*btn) (*btn)->set_active(false);
    if (!player_transformbar) engine::log::warn_once(*this, "player_transformbar is not set");
}

void RuriTransformManager_AR::update() {
    if (!player_transformbar) return;
    const float f = player_transformbar->fill_amount();
    if (f > 1.0f || f < 0.0f) return;
    if (isRuri) {
        player_transformbar->set_fill_amount(f - drain_per_frame);
        // playertransformation() clears isRuri, so this fires once per giant form; the next update
        // charges again from about 0.05, some 380 steps below full.
        if (player_transformbar->fill_amount() <= change_back_at + drift && isRuri) playertransformation();
        return;
    }
    player_transformbar->set_fill_amount(f + charge_per_frame);
    if (player_transformbar->fill_amount() >= 1.0f - drift) {
        if (transformbtn) transformbtn->set_active(true);
        else engine::log::warn_once(*this, "transformbtn is not set");
    }
}

void RuriTransformManager_AR::playertransformbighulk() {
    if (Button) {
        if (auto* pulse = Button->get_component<UiScaleAnimation>()) pulse->set_enabled(false);
    }
    if (transformbtn) transformbtn->set_active(false);
    if (auto* controller = game_object().get_component<HeroController>()) controller->onfirethrow();
    else engine::log::warn_once(*this, "no HeroController");
    set_controls(false);
    // Set at once, not when the model changes: the hit code already sees a giant, and the bar
    // already drains, during the 2 s before onlargeplayer().
    isRuri = true;
    invoke("onlargeplayer", growing_for);
}

void RuriTransformManager_AR::playertransformation() {
    // A call in normal form must not hide the controls or replay the change.
    if (!isRuri) return;
    isRuri = false;
    set_controls(false);
    if (auto* controller = game_object().get_component<HeroController>()) controller->onfirethrow();
    invoke("onsmallplayer", 0.0f);
}

void RuriTransformManager_AR::onlargeplayer() {
    set_chosen_character(false);
    auto* anim = game_object().get_component<engine::Animator>();
    if (anim) anim->avatar = bigavatar;
    if (bighulk) bighulk->set_active(true);
    else engine::log::warn_once(*this, "bighulk is not set");
    set_controls(true);
    if (anim) anim->set_bool("Ruri", true);
    // Overwrites the speeds held in GroundMovement; onsmallplayer() later writes its own 0.15 and
    // 0.7 and does not restore earlier values.
    set_speeds(0.15f, 0.5f);
}

void RuriTransformManager_AR::onsmallplayer() {
    set_chosen_character(true);
    if (bighulk) bighulk->set_active(false);
    set_controls(true);
    if (auto* anim = game_object().get_component<engine::Animator>()) anim->set_bool("Ruri", false);
    if (auto* effect = game_object().get_component<EffectTrigger>()) {
        if (effect->effect) effect->effect->set_active(false);
    }
    set_speeds(0.15f, 0.7f);
}

void RuriTransformManager_AR::set_chosen_character(bool shown) {
    PlayerChange* change = PlayerChange::instance_playerchange.get();
    if (!change) {
        engine::log::warn_once(*this, "no PlayerChange with the characters");
        return;
    }
    const int index = engine::prefs::get_int("SelectedHorse", 0);
    // The stored choice may not fit the list. The sign is tested before the cast, since -1 as
    // size_t would be a huge index; index 3 with three players counts as no body.
    const bool has_body = index >= 0 && static_cast<size_t>(index) < change->players.size() && change->players[index];
    if (has_body) change->players[index]->set_active(shown);
    else engine::log::warn_once(*this, "no character body for SelectedHorse " + std::to_string(index));
    // Going giant stops here, because onlargeplayer() assigns the giant's rig itself.
    if (!shown) return;
    // avater gets its own bounds check, as nothing here ties its length to that of players.
    if (index >= 0 && static_cast<size_t>(index) < change->avater.size()) {
        if (auto* anim = game_object().get_component<engine::Animator>()) anim->avatar = change->avater[index];
    } else {
        engine::log::warn_once(*this, "no character rig for SelectedHorse " + std::to_string(index));
    }
}

void RuriTransformManager_AR::set_controls(bool shown) {
    GameDialogs_AR* dialogs = GameDialogs_AR::instance.get();
    if (!dialogs) {
        engine::log::warn_once(*this, "no GameDialogs_AR for the in-level controls");
        return;
    }
    if (shown) dialogs->ShowUI();
    else dialogs->ClearUI();
}

void RuriTransformManager_AR::set_speeds(float walk, float run) {
    if (auto* ground = game_object().get_component<GroundMovement>()) {
        ground->walkSpeed = walk;
        ground->runSpeed = run;
    } else {
        engine::log::warn_once(*this, "no GroundMovement for the walk and run speeds");
    }
}

BRAWL_COMPONENT(RuriTransformManager_AR)
