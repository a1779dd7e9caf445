/*
 * Turns an armed attack into blows on enemies. start_attack readies one or two hit boxes with a
 * layer name, a reaction number and a time window. fixed_update counts the window down and, while
 * it is open, passes the boxes through LaunchAttack to probe, which gathers colliders and hands
 * receptive enemies to land_blow. The pending attack is held in otherRef, otherRef2,
 * layerMaskNameRef and reactionNumberRef, which are cleared once the hero is back in Movement.
 */
#include "hero/Fighter.h"

#include <limits>

#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "opponents/FighterEnemy.h"

namespace {
// Damage counts per collider that lands, not per attack. That is why a two-box attack uses the
// smaller amount: one landing from each hand gives 2 x 0.08 = 0.16, about the 0.15 of a single
// box.
constexpr float one_box_damage = 0.15f;
constexpr float two_box_damage = 0.08f;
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

const MeleeFighter::AttackTable& Fighter::attacks() const {
    // Rows hold pointers to members rather than colliders, so one static table serves every
    // instance and each attack reads the boxes set on its own hero at that moment.
    static constexpr AttackTable table{{
        {1, &Fighter::hitBoxRightHand, nullptr, 0.5f, "Head"},
        {2, &Fighter::hitBoxRightHand, &Fighter::hitBoxLeftHand, 1.5f, "Body"},
        {3, &Fighter::hitBoxLeftUpperHand, nullptr, 0.3f, "Body"},
        {4, &Fighter::hitBoxRightLeg, nullptr, 0.4f, "Body"},
        {5, &Fighter::hitBoxRightLeg, nullptr, 0.4f, "Head"},
        {6, &Fighter::hitBoxRightLeg, nullptr, 0.5f, "Body"},
    }};
    return table;
}

// Only a two-handed attack sets the second box; it stays until the hero is back in Movement.
void Fighter::start_attack(const Attack& attack) {
    engine::Animator* anim = animator();
    // Once the animator has left Idle, a further press cannot replace the boxes and window already
    // armed.
    if (!anim || !anim->current_state_info().is_name("Idle")) return;
    arm(*anim, attack);
    if (attack.second) {
        otherRef2 = this->*attack.second;
        if (!otherRef2) engine::log::warn_once(*this, std::string(name_of(attack.second)) + " is not set");
    }
    // An unset first box is only logged here; fixed_update then finds otherRef null and probes
    // nothing. An unset second box still leaves a one-box attack at 0.15.
    if (!otherRef) engine::log::warn_once(*this, std::string(name_of(attack.box)) + " is not set");
}

void Fighter::fixed_update() {
    // The window shrinks by one physics step before it is tested, so with steps of 0.02 s a window
    // of 0.5 s gives about 24 probes.
    hitBoxCollisionActiveTime -= engine::time::fixed_delta();
    engine::Animator* anim = game_object().get_component<engine::Animator>();
    if (anim && anim->current_state_info().is_name("Movement")) {
        // Repeated on every physics step in Movement, so slow motion set elsewhere does not last
        // in this state.
        engine::time::set_time_scale(1.0f);
        otherRef = nullptr;
        otherRef2 = nullptr;
        reactionNumberRef = 0;
        layerMaskNameRef.clear();
        return;
    }
    // A landed blow clears none of these, so probing goes on until the window ends; takes_blow
    // decides at each step whether an enemy can be struck again.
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
    // Colliders from all boxes are gathered before any blow lands. Duplicates stay in: a collider
    // reached by both hands is visited twice, and each visit asks takes_blow again.
    std::vector<engine::Collider*> found;
    for (engine::Collider* box : boxes) {
        if (!box) continue;
        for (engine::Collider* c : reached_by(*box, layer)) found.push_back(c);
    }
    // Landing a blow changes parameters and numbers only; nothing found here is destroyed.
    for (engine::Collider* c : found) {
        // The collider may sit on a body part, while the tag, animator and FighterEnemy are looked
        // up on the root object.
        engine::GameObject& root = c->game_object().root();
        if (!root.compare_tag("Enemy")) continue;
        auto* anim = root.get_component<engine::Animator>();
        if (!anim) {
            engine::log::warn_once(*this, "enemy " + root.path() + " has no animator");
            continue;
        }
        if (takes_blow(*anim, "Movement")) land_blow(root, reactionNumber, damage);
    }
}

void Fighter::land_blow(engine::GameObject& root, int reactionNumber, float damage) {
    if (auto* enemy = root.get_component<FighterEnemy>())
        strike(*enemy, {.amount = damage, .reaction = reactionNumber, .source = &game_object()});
    else
        engine::log::warn_once(*this, "enemy " + root.path() + " has no FighterEnemy");
    if (audio) audio->play();
    else engine::log::warn_once(*this, "no audio source for the hit sound");
}

void Fighter::ResetHitNumber() {
    if (engine::Animator* anim = animator()) anim->set_int("HitNumber", 0);
}

void Fighter::ResetReactionNumber() {
    engine::GameObject* enemy = engine::find_with_tag("Enemy");
    if (!enemy) return;
    if (auto* anim = enemy->get_component<engine::Animator>()) anim->set_int("ReactionNumber", 0);
}

void Fighter::LookAtEnemy() {
    const glm::vec3 own = transform().position();
    engine::GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (engine::GameObject* enemy : engine::find_all_with_tag("Enemy")) {
        const glm::vec3 d = enemy->transform().position() - own;
        // Squared distances order the enemies the same way without a square root: an offset of (3,
        // 0, 4) compares as 25. Starting from infinity accepts the first enemy, and with no
        // enemies the hero keeps its rotation.
        const float squared = glm::dot(d, d);
        if (squared < best) {
            best = squared;
            nearest = enemy;
        }
    }
    if (nearest) transform().look_at(nearest->transform().position());
}

BRAWL_COMPONENT(Fighter)
