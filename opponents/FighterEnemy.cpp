/*
 * Runs a melee enemy from the physics step: each step settles death and the health bar, counts
 * down the hit window, turns to the hero, lands or clears the pending blow, then probes ahead for
 * a new attack. An attack goes from the probe through AttackCallsNear to start_attack, which arms
 * it; later steps find the pending blow in otherRef, layerMaskNameRef and reactionNumberRef and
 * pass it to LaunchAttack. Blows from the hero come in through take_blow, which lowers the
 * fraction that the next step checks for death. The walking flag and the time scale are global.
 */
#include "opponents/FighterEnemy.h"

#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "flow/GameManager.h"
#include "flow/game_events.h"
#include "opponents/NavMeshMovement.h"

namespace {

constexpr float reach = 2.8f;         // how far in front the enemy notices the hero
constexpr float probe_height = 0.7f;  // the reach probe starts this far up the enemy
constexpr float active_until = 0.4f;  // a window is active while at least this much is left
constexpr float per_blow = 0.1f;      // of the hero's bar
constexpr float bar_shown_for = 5.0f; // countdown of the health bar after a hero's blow

}  // namespace

// Looked up again only when the hero found last is gone, hidden or no longer tagged: a search by
// tag walks the scene, and every melee enemy asks several times per physics step.
engine::GameObject* FighterEnemy::hero() {
    engine::GameObject* h = hero_.get();
    if (!h || !h->active_in_hierarchy() || !h->compare_tag("Player")) {
        h = engine::find_with_tag("Player");
        hero_ = h;
    }
    return h;
}

void FighterEnemy::start() {
    enemyHealthAmount = 1.0f;
    hideEnemyHealthAmount = 0.0f;
    lostgamecheck = true;
    audio = game_object().get_component<engine::AudioSource>();
}

// ---- attacks ----

const MeleeFighter::AttackTable& FighterEnemy::attacks() const {
    static constexpr AttackTable table{{
        {1, &FighterEnemy::hitBoxRightHand, nullptr, 1.0f, "Head"},
        {2, &FighterEnemy::hitBoxRightHand, nullptr, 1.5f, "Body"},
        {3, &FighterEnemy::hitBoxLeftUpperHand, nullptr, 1.0f, "Body"},
        {4, &FighterEnemy::hitBoxRightLeg, nullptr, 1.0f, "Body"},
        {5, &FighterEnemy::hitBoxRightLeg, nullptr, 1.0f, "Body"},
        {6, &FighterEnemy::hitBoxRightLeg, nullptr, 1.0f, "Body"},
    }};
    return table;
}

void FighterEnemy::start_attack(const Attack& attack) {
    auto* animator = game_object().get_component<engine::Animator>();
    // Outside Movement the request is dropped, neither queued nor counted; the pause in
    // AttackCallsNear still runs, so its next try comes only after that.
    if (!animator || !animator->current_state_info().is_name("Movement")) return;
    const bool near = attack.number == 1 || attack.number == 4;  // Punch 1 and Kick 1, from AttackCallsNear
    // From 0, the third near attack brings the count to 3 and slows time; the end of that window
    // puts it back to 1, so the second near attack after that is slow again.
    if (near) ++slowMoCount;
    LookAtPlayer();
    arm(*animator, attack);
}

// probe_reach starts this task on each step that finds the hero, and attackCheck turns away the
// extra ones until the 2 s pause is over. AttackCallsFar uses the same flag, so the two cannot
// overlap.
engine::Task FighterEnemy::AttackCallsNear() {
    if (!attackCheck) co_return;
    attackCheck = false;
    const int draw = engine::random::range(0, 4);
    if (draw == 0 || draw == 2) PunchButton1();
    else KickButton1();
    co_await engine::wait_seconds(2.0);
    attackCheck = true;
}

engine::Task FighterEnemy::AttackCallsFar() {
    if (!attackCheck) co_return;
    attackCheck = false;
    PunchButton2();
    co_await engine::wait_seconds(1.0);
    attackCheck = true;
}

engine::Task FighterEnemy::Start_Attacks() { co_await engine::next_frame(); }

// ---- the decision step ----

void FighterEnemy::fixed_update() {
    die_once();
    show_health_bar();
    hitBoxCollisionActiveTime -= engine::time::fixed_delta();
    LookAtPlayer();
    run_hit_window();
    probe_reach();
}

// Several blows in one step may carry the fraction far below 0: the enemy still dies, and only once.
void FighterEnemy::die_once() {
    // activeDeactiveCheck is needed because the fraction is left below 0, which would otherwise
    // set the trigger and queue offthis_obj again on the following steps.
    if (enemyHealthAmount > 0.0f || activeDeactiveCheck) return;
    if (auto* animator = game_object().get_component<engine::Animator>()) animator->set_trigger("Death");
    enemyHealthAmount = -0.2f;
    invoke("offthis_obj", 5.0f);
    activeDeactiveCheck = true;
}

// Each hero blow sets the countdown to 5, which keeps the bar up for about 50 steps.
void FighterEnemy::show_health_bar() {
    engine::GameObject* container = enemyHealth ? enemyHealth->game_object().parent() : nullptr;
    if (!container) {
        engine::log::warn_once("melee enemy " + game_object().path() + " has no enemyHealth bar inside a container");
    }
    if (hideEnemyHealthAmount > 0.0f) {
        hideEnemyHealthAmount -= 0.1f;
        if (container) container->set_active(true);
    } else if (container) {
        container->set_active(false);
    }
}

void FighterEnemy::run_hit_window() {
    auto* animator = game_object().get_component<engine::Animator>();
    const bool in_movement = animator && animator->current_state_info().is_name("Movement");
    // With 0.5 s left and the animator out of Movement the blow can land; with 0.2 s left neither
    // branch runs, so the walking flag, the time scale and the pending blow stay as they are; at 0
    // or less they are reset.
    if (hitBoxCollisionActiveTime >= active_until && !in_movement) {
        NavMeshMovement::canMove = false;
        if (slowMoCount >= 3) engine::time::set_time_scale(0.3f);
        // All three parts of the pending blow must be set; reaction 0 means there is none, as
        // after the reset below. The call is repeated on every step of the window, and takes_blow
        // in LaunchAttack decides which of them strikes.
        if (otherRef && !layerMaskNameRef.empty() && reactionNumberRef != 0 && hitBoxCollisionActiveTime > 0.0f)
            LaunchAttack(otherRef.get(), layerMaskNameRef, reactionNumberRef);
    } else if (hitBoxCollisionActiveTime <= 0.0f) {
        // The step after a slow-motion blow runs at half speed; the count restarts at 1.
        if (slowMoCount >= 3) {
            engine::time::set_time_scale(0.5f);
            slowMoCount = 1;
        } else {
            engine::time::set_time_scale(1.0f);
        }
        // Every step with no window time left comes through here, not just the first one, so the
        // walking flag and the time scale are written again each time.
        NavMeshMovement::canMove = true;
        reactionNumberRef = 0;
        otherRef = nullptr;
        layerMaskNameRef.clear();
    }
}

void FighterEnemy::probe_reach() {
    rayNear = {transform().position() + transform().up() * probe_height, transform().forward()};
    engine::RaycastHit hit;
    if (!engine::physics::raycast(rayNear.origin, rayNear.direction, hit, reach)) return;
    hitNear = {hit.collider, hit.point, hit.distance};
    hitNearCheck = hit.collider->game_object().root().compare_tag("Player");
    if (hitNearCheck) engine::start_task(*this, AttackCallsNear());
}

// ---- the blow ----

void FighterEnemy::LaunchAttack(engine::Collider* other, const std::string& layerMaskName, int reactionNumber) {
    if (!other) return;
    // The colliders are gathered as Refs before the first blow and tested again in the loop, so
    // one that disappears because of an earlier blow is skipped.
    std::vector<engine::Ref<engine::Collider>> found;
    for (engine::Collider* c : reached_by(*other, layerMaskName)) found.emplace_back(c);
    for (auto& c : found) {
        if (!c) continue;
        engine::GameObject& root = c->game_object().root();
        if (!root.compare_tag("Player")) continue;
        auto* animator = root.get_component<engine::Animator>();
        if (animator && takes_blow(*animator, "Idle")) {
            HeroMeleeLife hero_life(*animator, hero_bar());
            strike(hero_life, {.amount = per_blow, .reaction = reactionNumber, .source = &game_object()});
            if (audio) audio->play();
        }
        report_lost_game();
    }
}

engine::Image* FighterEnemy::hero_bar() const {
    return playerHealth ? playerHealth->get_component<engine::Image>() : nullptr;
}

// The hero's death is reported once per enemy, however many blows follow.
void FighterEnemy::report_lost_game() {
    engine::Image* bar = hero_bar();
    if (!bar) {
        engine::log::warn_once("melee enemy " + game_object().path() + " has no playerHealth bar with an Image");
        return;
    }
    if (bar->fill_amount() > 0.0f || !lostgamecheck) return;
    lostgamecheck = false;
    if (GameManager::instance) GameManager::instance->OnFail();
    else engine::log::warn_once("no GameManager in the scene to fail the level");
}

// A blow of 0.1 on a fraction of 0.05 leaves -0.05, and die_once acts on it in the next step;
// other kinds of blow are refused with nothing changed.
bool FighterEnemy::take_blow(const Blow& blow) {
    if (blow.kind != Blow::Kind::Strike) return false;
    if (auto* animator = game_object().get_component<engine::Animator>()) play_reaction(*animator, blow.reaction);
    hideEnemyHealthAmount = bar_shown_for;
    enemyHealthAmount -= blow.amount;
    if (enemyHealth) enemyHealth->set_fill_amount(enemyHealthAmount);
    else engine::log::warn_once(*this, "enemy " + game_object().path() + " has no health bar");
    return true;
}

bool HeroMeleeLife::take_blow(const Blow& blow) {
    if (blow.kind != Blow::Kind::Strike) return false;
    MeleeFighter::play_reaction(body_, blow.reaction);
    if (bar_) bar_->set_fill_amount(bar_->fill_amount() - blow.amount);
    return true;
}

// ---- small operations ----

void FighterEnemy::LookAtPlayer() {
    if (engine::GameObject* h = hero()) transform().look_at(h->transform());
}

void FighterEnemy::ResetHitNumber() {
    if (auto* animator = game_object().get_component<engine::Animator>()) animator->set_int("HitNumber", 0);
}

// Writes to the hero's Animator, whereas ResetHitNumber writes to the enemy's own.
void FighterEnemy::ResetReactionNumber() {
    engine::GameObject* h = hero();
    if (auto* animator = h ? h->get_component<engine::Animator>() : nullptr) animator->set_int("ReactionNumber", 0);
}

// Each call reports one kill; the latch in die_once limits its own delayed call to one.
void FighterEnemy::offthis_obj() {
    game_object().set_active(false);
    if (!flow::game_events::fighter_down()) engine::log::warn_once("no GameController with a Zidadid_Controler to count the kill");
}

BRAWL_COMPONENT(FighterEnemy)
