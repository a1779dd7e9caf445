/*
 * Filters hits on one body volume and passes accepted ones to the owner's HealthManager. take_blow
 * asks takes whether the blow counts, then accept starts the lockout and decides who handles it.
 * resetanim is the gate: accept closes it and the delayed onresetcharacterhit opens it again, so
 * each volume has its own lockout.
 */
#include "hero/HitBoxEnemy.h"

#include <array>
#include <string_view>

#include "engine/log.h"
#include "hero/HealthManager.h"
#include "hero/RuriTransformManager_AR.h"
#include "kits/Projectile.h"

namespace {
constexpr float lockout = 1.5f;
constexpr std::array<std::string_view, 3> bullet_names = {"bullet_normal(Clone)", "bullet_normal spider(Clone)",
                                                          "bullet_normal 1(Clone)"};

// Compares whole names, including the "(Clone)" suffix, so renaming a bullet object stops its
// contacts from counting.
bool is_bullet(const engine::GameObject& obj) {
    for (std::string_view name : bullet_names)
        if (obj.name() == name) return true;
    return false;
}
}  // namespace

void HitBoxEnemy::start() { resetanim = true; }

HealthManager* HitBoxEnemy::owner_health() const {
    engine::GameObject* owner = parentobj.get();
    auto* health = owner ? owner->get_component<HealthManager>() : nullptr;
    if (!health)
        engine::log::warn_once(*this, "parentobj is not set or has no HealthManager");
    return health;
}

HealthManager* HitBoxEnemy::accept() {
    // The lockout starts before the owner is looked up, so even a hit that ends in null uses it
    // up.
    resetanim = false;
    invoke("onresetcharacterhit", lockout);
    engine::GameObject* owner = parentobj.get();
    if (!owner) {
        owner_health();  // reports the missing owner
        return nullptr;
    }
    if (owner->compare_tag("Player")) return owner_health();
    if (owner->compare_tag("Enemy")) {
        if (!RuriTransformManager_AR::isRuri) return owner_health();
        // The kill is complete here; returning null keeps take_blow from adding an ordinary hit on
        // top.
        ondamage();
    }
    return nullptr;
}

void HitBoxEnemy::on_collision_enter(const engine::Collision& col) { Projectile::notice(*this, col); }

void HitBoxEnemy::on_trigger_enter(engine::Collider& other) { Projectile::notice(*this, other); }

bool HitBoxEnemy::takes(const Blow& blow) const {
    if (!blow.source || !blow.source->compare_tag("Hit") || !resetanim) return false;
    if (blow.kind == Blow::Kind::Contact) return blow.contact && is_bullet(*blow.source);
    return blow.kind == Blow::Kind::Volume && blow.volume;
}

bool HitBoxEnemy::take_blow(const Blow& blow) {
    // A blast skips takes and accept, so it works during the lockout and does not start one.
    if (blow.kind == Blow::Kind::Blast) {
        ondamage();
        return true;
    }
    if (!takes(blow)) return false;
    if (HealthManager* health = accept()) {
        if (blow.kind == Blow::Kind::Contact) health->OnHit(*blow.contact);
        else health->OnHit(*blow.volume);
    }
    // True means that this volume consumed the blow, even when no HealthManager was left to
    // receive it.
    return true;
}

void HitBoxEnemy::ondamage() {
    if (HealthManager* health = owner_health()) health->take_blow({.kind = Blow::Kind::Fatal, .source = &game_object()});
}

void HitBoxEnemy::onresetcharacterhit() { resetanim = true; }

BRAWL_COMPONENT(HitBoxEnemy)
