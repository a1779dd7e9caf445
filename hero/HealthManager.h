#pragma once
// Hit points of the hero or of a street enemy: hits from contacts, hit volumes and other
// components lower them; the hit after they have run out is fatal. The hero's death fails the
// level, an enemy's is reported to the objective tracker.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "kits/Damageable.h"

class HealthManager : public engine::Component, public Damageable {
public:
    engine::Ref<engine::Image> HealthBar;  // may be unset on the hero; on an enemy its parent is the bar's container
    std::string EnemyTag;                  // tag of the objects whose contact hurts
    int HP = 0;
    int hp = 0;
    std::vector<std::shared_ptr<engine::AudioClip>> clips;        // volume hits, damage by amount
    std::vector<std::shared_ptr<engine::AudioClip>> gunhitclips;  // contact hits, death
    bool Took = false;  // contact lockout

    void start() override;
    // A set of either count shows on the bar at once; it raises no hit points.
    void on_field_set(std::string_view field) override;
    void on_collision_enter(const engine::Collision& col) override;
    // A contact by an object tagged `EnemyTag` outside the contact lockout, or a fatal blow;
    // other kinds pass it by.
    bool take_blow(const Blow& blow) override;

    // Contact hit.
    void OnHit(const engine::Collision& col);
    // Volume hit.
    void OnHit(engine::Collider& col);
    // Fatal at once.
    void OnHit();
    // Damage by amount, with or without an effect copy.
    void OnHit(int dmg);
    void OnHit(int dmg, const engine::Template& fx, const glm::vec3& pos, const glm::quat& rot);
    void Die();
    void offthis_obj();
    void off_enemyhealthbar();
    void ResetTook();

    static void reflect(engine::TypeBuilder<HealthManager>& t) {
        t.field("HealthBar", &HealthManager::HealthBar)
            .field("EnemyTag", &HealthManager::EnemyTag)
            .field("HP", &HealthManager::HP)
            .range(1, 100000)
            .field("hp", &HealthManager::hp)
            .field("clips", &HealthManager::clips)
            .field("gunhitclips", &HealthManager::gunhitclips)
            .field("Took", &HealthManager::Took)
            .op("OnHit", static_cast<void (HealthManager::*)()>(&HealthManager::OnHit))
            .op("Die", &HealthManager::Die)
            .op("offthis_obj", &HealthManager::offthis_obj)
            .op("off_enemyhealthbar", &HealthManager::off_enemyhealthbar)
            .op("ResetTook", &HealthManager::ResetTook);
    }

private:
    // What both hits do before the damage: death when out of hit points, else the reaction.
    // Returns false when the hit ran the death sequence.
    bool react(bool bodyhit);
    void damage(int amount);
    void show_health();
    void play_random(const std::vector<std::shared_ptr<engine::AudioClip>>& list) const;
    engine::GameObject* bar_container() const;
};
