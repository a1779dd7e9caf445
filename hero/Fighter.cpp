#include "hero/Fighter.h"

#include <limits>

#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "opponents/FighterEnemy.h"

namespace {
constexpr float probe_radius = 0.2f;
constexpr float one_box_damage = 0.15f;
constexpr float two_box_damage = 0.08f;
constexpr float reset_after = 0.1f;
constexpr float bar_shown_for = 5.0f;
}  // namespace

void Fighter::start() {
    playerHealth = engine::find("Player1Life (1)");
    audio = game_object().get_component<engine::AudioSource>();
}

engine::Animator* Fighter::animator() const {
    auto* anim = game_object().get_component<engine::Animator>();
    if (!anim) engine::log::warn_once(*this, "no animator on the hero");
    return anim;
}

void Fighter::PunchButton1() { start_attack({1, &Fighter::hitBoxRightHand, nullptr, 0.5f, "Head", "hitBoxRightHand"}); }
void Fighter::PunchButton2() {
    start_attack({2, &Fighter::hitBoxRightHand, &Fighter::hitBoxLeftHand, 1.5f, "Body", "hitBoxRightHand"});
}
void Fighter::PunchButton3() { start_attack({3, &Fighter::hitBoxLeftUpperHand, nullptr, 0.3f, "Body", "hitBoxLeftUpperHand"}); }
void Fighter::KickButton1() { start_attack({4, &Fighter::hitBoxRightLeg, nullptr, 0.4f, "Body", "hitBoxRightLeg"}); }
void Fighter::KickButton2() { start_attack({5, &Fighter::hitBoxRightLeg, nullptr, 0.4f, "Head", "hitBoxRightLeg"}); }
void Fighter::KickButton3() { start_attack({6, &Fighter::hitBoxRightLeg, nullptr, 0.5f, "Body", "hitBoxRightLeg"}); }

void Fighter::start_attack(const Attack& attack) {
    engine::Animator* anim = animator();
    if (!anim || !anim->current_state_info().is_name("Idle")) return;
    anim->set_integer("HitNumber", attack.number);
    anim->set_trigger("HitTrigger");
    invoke("ResetHitNumber", reset_after);
    otherRef = this->*attack.box;
    if (attack.second) {
        otherRef2 = this->*attack.second;
        if (!otherRef2) engine::log::warn_once(*this, "hitBoxLeftHand is not set");
    }
    if (!otherRef) engine::log::warn_once(*this, std::string(attack.box_name) + " is not set");
    reactionNumberRef = attack.number;
    hitBoxCollisionActiveTime = attack.window;
    layerMaskNameRef = attack.layer;
}

void Fighter::fixed_update() {
    hitBoxCollisionActiveTime -= engine::time::fixed_delta();
    engine::Animator* anim = game_object().get_component<engine::Animator>();
    if (anim && anim->current_state_info().is_name("Movement")) {
        engine::time::set_time_scale(1.0f);
        otherRef = nullptr;
        otherRef2 = nullptr;
        reactionNumberRef = 0;
        layerMaskNameRef.clear();
        return;
    }
    if (!otherRef || layerMaskNameRef.empty() || reactionNumberRef == 0 || hitBoxCollisionActiveTime <= 0.0f) return;
    if (otherRef2) LaunchAttack(otherRef.get(), otherRef2.get(), layerMaskNameRef, reactionNumberRef);
    else LaunchAttack(otherRef.get(), layerMaskNameRef, reactionNumberRef);
}

void Fighter::LaunchAttack(engine::Collider* other, const std::string& layerMaskName, int reactionNumber) {
    probe({other}, layerMaskName, reactionNumber, one_box_damage);
}

void Fighter::LaunchAttack(engine::Collider* other, engine::Collider* other2, const std::string& layerMaskName,
                           int reactionNumber) {
    probe({other, other2}, layerMaskName, reactionNumber, two_box_damage);
}

void Fighter::probe(const std::vector<engine::Collider*>& boxes, const std::string& layer, int reactionNumber,
                    float damage) {
    const engine::physics::LayerMask mask = engine::physics::layer_mask({layer});
    std::vector<engine::Collider*> found;
    for (engine::Collider* box : boxes) {
        if (!box) continue;
        for (engine::Collider* c : engine::physics::overlap_sphere(box->bounds().center, probe_radius, mask))
            found.push_back(c);
    }
    // Landing a blow changes parameters and numbers only; nothing found here is destroyed.
    for (engine::Collider* c : found) {
        engine::GameObject& root = c->game_object().root();
        if (!root.compare_tag("Enemy")) continue;
        auto* anim = root.get_component<engine::Animator>();
        if (!anim) {
            engine::log::warn_once(*this, "enemy " + root.path() + " has no animator");
            continue;
        }
        const engine::AnimatorStateInfo state = anim->current_state_info();
        if (state.is_name("Movement")) {
            land_blow(root, *anim, reactionNumber, damage);
        } else if (state.is_tag("HitTag")) {
            anim->set_trigger("ActionToReaction");
            land_blow(root, *anim, reactionNumber, damage);
        }
    }
}

void Fighter::land_blow(engine::GameObject& root, engine::Animator& anim, int reactionNumber, float damage) {
    anim.set_integer("ReactionNumber", reactionNumber);
    anim.set_trigger("ReactionTrigger");
    invoke("ResetReactionNumber", reset_after);
    if (auto* enemy = root.get_component<FighterEnemy>()) {
        enemy->hideEnemyHealthAmount = bar_shown_for;
        enemy->enemyHealthAmount -= damage;
        if (enemy->enemyHealth) enemy->enemyHealth->set_fill_amount(enemy->enemyHealthAmount);
        else engine::log::warn_once(*this, "enemy " + root.path() + " has no health bar");
    } else {
        engine::log::warn_once(*this, "enemy " + root.path() + " has no FighterEnemy");
    }
    if (audio) audio->play();
    else engine::log::warn_once(*this, "no audio source for the hit sound");
}

void Fighter::ResetHitNumber() {
    if (engine::Animator* anim = animator()) anim->set_integer("HitNumber", 0);
}

void Fighter::ResetReactionNumber() {
    engine::GameObject* enemy = engine::find_with_tag("Enemy");
    if (!enemy) return;
    if (auto* anim = enemy->get_component<engine::Animator>()) anim->set_integer("ReactionNumber", 0);
}

void Fighter::LookAtEnemy() {
    const glm::vec3 own = transform().position();
    engine::GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (engine::GameObject* enemy : engine::find_all_with_tag("Enemy")) {
        const glm::vec3 d = enemy->transform().position() - own;
        const float squared = glm::dot(d, d);
        if (squared < best) {
            best = squared;
            nearest = enemy;
        }
    }
    if (nearest) transform().look_at(nearest->transform().position());
}

BRAWL_COMPONENT(Fighter)
