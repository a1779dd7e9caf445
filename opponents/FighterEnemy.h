#pragma once
// A hand-to-hand opponent of the hero. It faces the hero all the time, punches or kicks when he
// stands close in front of it, takes the hero's blows on its health fraction, shows its bar for
// a moment after each blow, dies when the fraction runs out and, 5 s later, leaves the fight
// and reports the kill to the chained fights. While one of its blows is active the crowd's
// walking stops, and every other series of near attacks plays in slow motion.
#include <string>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/tasks.h"
#include "engine/ui.h"
#include "kits/MeleeFighter.h"

// The hero's health in a melee fight: the fill of the bar the melee enemies hold as
// `playerHealth`. A blow plays its reaction on the hero and takes its amount off the fill.
class HeroMeleeLife : public Damageable {
public:
    HeroMeleeLife(engine::Animator& body, engine::Image* bar) : body_(body), bar_(bar) {}
    bool take_blow(const Blow& blow) override;

private:
    engine::Animator& body_;
    engine::Image* bar_;  // may be unset: the blow then only plays its reaction
};

class FighterEnemy : public MeleeFighter, public Damageable {
public:
    struct Ray {
        glm::vec3 origin{0.0f};
        glm::vec3 direction{0.0f};
    };
    struct RayHit {
        engine::Ref<engine::Collider> collider;
        glm::vec3 point{0.0f};
        float distance = 0.0f;
    };

    Ray rayNear;
    RayHit hitNear;
    bool hitNearCheck = false;
    bool attackCheck = true;
    int slowMoCount = 0;
    engine::ObjectRef playerHealth;
    engine::Ref<engine::Image> enemyHealth;
    float enemyHealthAmount = 1.0f;
    float hideEnemyHealthAmount = 0.0f;
    bool lostgamecheck = true;
    engine::Ref<engine::AudioSource> audio;
    bool activeDeactiveCheck = false;

    FighterEnemy() : MeleeFighter(0.0f) {}

    void start() override;
    void fixed_update() override;
    // A hero's blow: its reaction, its amount off the health fraction, the bar shown for a while.
    bool take_blow(const Blow& blow) override;

    void LaunchAttack(engine::Collider* other, const std::string& layerMaskName, int reactionNumber);
    void LookAtPlayer();
    void ResetHitNumber();
    void ResetReactionNumber();
    engine::Task AttackCallsNear();
    engine::Task AttackCallsFar();
    engine::Task Start_Attacks();
    void INc_enemyhealthamount() { enemyHealthAmount = 1.0f; }
    // Leaves the fight: deactivates the enemy and reports the kill to the chained fights.
    void offthis_obj();

    static void reflect(engine::TypeBuilder<FighterEnemy>& t) {
        reflect_hit_boxes(t);
        reflect_pending_blow(t);
        reflect_attacks(t);
        t.field("attackCheck", &FighterEnemy::attackCheck)
            .field("slowMoCount", &FighterEnemy::slowMoCount)
            .field("playerHealth", &FighterEnemy::playerHealth)
            .field("enemyHealth", &FighterEnemy::enemyHealth)
            .op("LookAtPlayer", &FighterEnemy::LookAtPlayer)
            .op("ResetHitNumber", &FighterEnemy::ResetHitNumber)
            .op("ResetReactionNumber", &FighterEnemy::ResetReactionNumber)
            .op("AttackCallsNear", &FighterEnemy::AttackCallsNear)
            .op("AttackCallsFar", &FighterEnemy::AttackCallsFar)
            .op("Start_Attacks", &FighterEnemy::Start_Attacks)
            .op("INc_enemyhealthamount", &FighterEnemy::INc_enemyhealthamount)
            .op("offthis_obj", &FighterEnemy::offthis_obj);
    }

private:
    const AttackTable& attacks() const override;
    // Starts an attack from Movement only, facing the hero; the near attacks count towards slow motion.
    void start_attack(const Attack& attack) override;
    void die_once();
    void show_health_bar();
    void run_hit_window();
    void probe_reach();
    engine::Image* hero_bar() const;
    void report_lost_game();
    engine::GameObject* hero();
    engine::ObjectRef hero_;
};
