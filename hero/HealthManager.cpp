/*
 * Turns hits on the hero or an enemy into lost hit points, sounds, bar updates and death. Blows
 * arrive through take_blow or directly through the OnHit overloads. Contact and volume hits call
 * react before damage, so death is judged on the hit points left by earlier hits, while the
 * overloads with an amount subtract first and judge afterwards. Die branches on the object's tag.
 * Ending the contact lockout, hiding the bar and switching off a dead enemy are delayed calls by
 * name to operations registered in the header.
 */
#include "hero/HealthManager.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/random.h"
#include "flow/GameManager.h"
#include "flow/game_events.h"
#include "hero/RuriTransformManager_AR.h"
#include "hero/damageGiver.h"
#include "kits/Projectile.h"
#include "opponents/FightingPed.h"

namespace {
constexpr float took_for = 1.0f;
constexpr float bar_shown_for = 2.0f;
constexpr float hit_fx_for = 0.5f;
constexpr float enemy_removed_after = 4.0f;
constexpr float fail_after = 2.0f;
}  // namespace

void HealthManager::start() {
    hp = HP;
    if (game_object().compare_tag("Enemy") && !HealthBar) engine::log::warn_once(*this, "HealthBar is not set");
    show_health();
}

void HealthManager::on_field_set(std::string_view field) {
    if (field == "HP" || field == "hp") show_health();
}

void HealthManager::show_health() {
    if (!HealthBar) return;
    if (HP <= 0) {
        engine::log::warn_once(*this, "HP must be above 0 to show the health bar");
        return;
    }
    // The casts keep the fraction: 30 of 120 fills 0.25, where integer division would give 0. The
    // check above keeps the divisor from being zero.
    HealthBar->set_fill_amount(static_cast<float>(hp) / static_cast<float>(HP));
}

engine::GameObject* HealthManager::bar_container() const {
    if (!HealthBar) return nullptr;
    return HealthBar->game_object().parent();
}

void HealthManager::play_random(const std::vector<std::shared_ptr<engine::AudioClip>>& list) const {
    if (list.empty()) return;
    // The upper bound of range is exclusive, so the index stays within the list; the empty list
    // has already returned.
    const auto& clip = list[static_cast<size_t>(engine::random::range(0, static_cast<int>(list.size())))];
    if (!clip) return;
    engine::GameObject* cam = engine::find_with_tag("MainCamera");
    engine::audio::play_clip_at_point(clip, cam ? cam->transform().position() : transform().position(), 1.0f);
}

void HealthManager::on_collision_enter(const engine::Collision& col) { Projectile::notice(*this, col); }

bool HealthManager::take_blow(const Blow& blow) {
    switch (blow.kind) {
        case Blow::Kind::Contact:
            // A contact taken at 0 s sets Took and blocks further contacts until ResetTook runs 1
            // s later. Returning false tells the caller that the blow was not taken.
            if (Took || !blow.contact || !blow.source || !blow.source->compare_tag(EnemyTag)) return false;
            OnHit(*blow.contact);
            Took = true;
            invoke("ResetTook", took_for);
            return true;
        // Fatal blows ignore both the tag and the lockout; HitBoxEnemy::ondamage kills through
        // this case.
        case Blow::Kind::Fatal: OnHit(); return true;
        default: return false;
    }
}

bool HealthManager::react(bool bodyhit) {
    // Tests hp before the current hit is subtracted. With 10 left, a contact dealing 10 still
    // plays the normal reaction and leaves 0; the next one ends here in Die.
    if (hp <= 0) {
        Die();
        return false;
    }
    if (bodyhit) {
        if (auto* anim = game_object().get_component<engine::Animator>()) anim->set_trigger("Bodyhit");
    }
    if (game_object().compare_tag("Enemy")) {
        if (engine::GameObject* bar = bar_container()) {
            bar->set_active(true);
            invoke("off_enemyhealthbar", bar_shown_for);
        }
    }
    return true;
}

void HealthManager::OnHit(const engine::Collision& col) {
    // In giant form the body-hit animation is skipped. An enemy that survives the test is moved to
    // its Hittransform child; the child moves along with it, so a later hit shifts the enemy
    // again.
    if (react(!RuriTransformManager_AR::isRuri) && game_object().compare_tag("Enemy")) {
        if (engine::GameObject* spot = game_object().find_child("Hittransform"))
            transform().set_position(spot->transform().position());
        else
            engine::log::warn_once(*this, "no child object \"Hittransform\"");
    }
    play_random(gunhitclips);
    auto* giver = col.game_object ? col.game_object->get_component<damageGiver>() : nullptr;
    // Without a damageGiver on the other object, the reaction and the sound have already happened
    // but no hit points are lost.
    if (!giver) return;
    if (giver->HitFx.valid() && !col.contacts.empty()) {
        const glm::vec3 point = col.contacts[0].point;
        if (engine::GameObject* fx = engine::instantiate(giver->HitFx, point, glm::quat(1, 0, 0, 0))) {
            // Forward along right x point, with the point as the up hint.
            fx->transform().look_at(point + glm::cross(transform().right(), point), point);
            engine::destroy(fx, hit_fx_for);
        }
    }
    damage(giver->DamageToGive);
}

void HealthManager::OnHit(engine::Collider& col) {
    react(true);
    play_random(clips);
    if (auto* giver = col.game_object().get_component<damageGiver>()) damage(giver->DamageToGive);
}

// Does not check for death itself; react does that on the next contact or volume hit.
void HealthManager::damage(int amount) {
    hp -= amount;
    show_health();
}

void HealthManager::OnHit() {
    hp = 0;
    Die();
}

void HealthManager::OnHit(int dmg) {
    play_random(clips);
    // Subtracts before testing, unlike contact hits: with 10 left, a hit of 10 kills at once.
    hp -= dmg;
    if (hp <= 0) Die();
}

void HealthManager::OnHit(int dmg, const engine::Template& fx, const glm::vec3& pos, const glm::quat& rot) {
    play_random(clips);
    hp -= dmg;
    if (fx.valid()) engine::instantiate(fx, pos, rot);
    if (hp <= 0) Die();
}

void HealthManager::Die() {
    auto* anim = game_object().get_component<engine::Animator>();
    if (game_object().compare_tag("Player")) {
        if (anim) anim->set_trigger("Dead");
        play_random(gunhitclips);
        if (GameManager::instance) GameManager::instance->OnFailAfter(fail_after);
        else engine::log::warn_once(*this, "no GameManager to fail the level");
    } else if (game_object().compare_tag("Enemy")) {
        // The flag is set on the pedestrian component directly, apart from the animation, so an
        // enemy without an animator is still marked dead.
        if (auto* ped = game_object().get_component<FightingPed>()) ped->dead = true;
        else engine::log::warn_once(*this, "no FightingPed to stop");
        if (anim) {
            // Set before the trigger, so the number is in place when the animator reacts to Dead:
            // 1 for a death while the hero is a giant, 2 otherwise.
            anim->set_int("type", RuriTransformManager_AR::isRuri ? 1 : 2);
            anim->set_trigger("Dead");
        }
        play_random(gunhitclips);
        // The body stays for 4 s and is then deactivated, not destroyed, so references to it
        // remain usable.
        invoke("offthis_obj", enemy_removed_after);
        if (!flow::game_events::enemy_killed()) engine::log::warn_once(*this, "no ObjectiveHandler to report the kill to");
    }
}

void HealthManager::offthis_obj() { game_object().set_active(false); }

void HealthManager::off_enemyhealthbar() {
    if (engine::GameObject* bar = bar_container()) bar->set_active(false);
}

void HealthManager::ResetTook() { Took = false; }

BRAWL_COMPONENT(HealthManager)
