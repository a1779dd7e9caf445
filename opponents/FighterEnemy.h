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

class FighterEnemy : public engine::Component {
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

    engine::Ref<engine::Collider> hitBoxLeftHand;
    engine::Ref<engine::Collider> hitBoxLeftUpperHand;
    engine::Ref<engine::Collider> hitBoxRightHand;
    engine::Ref<engine::Collider> hitBoxRightUpperHand;
    engine::Ref<engine::Collider> hitBoxLeftLeg;
    engine::Ref<engine::Collider> hitBoxLeftUpperLeg;
    engine::Ref<engine::Collider> hitBoxRightLeg;
    engine::Ref<engine::Collider> hitBoxRightUpperLeg;
    float hitBoxCollisionActiveTime = 0.0f;
    engine::Ref<engine::Collider> otherRef;
    std::string layerMaskNameRef;
    int reactionNumberRef = 0;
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

    void start() override;
    void fixed_update() override;

    void PunchButton1();
    void PunchButton2();
    void PunchButton3();
    void KickButton1();
    void KickButton2();
    void KickButton3();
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
        t.field("hitBoxLeftHand", &FighterEnemy::hitBoxLeftHand)
            .field("hitBoxLeftUpperHand", &FighterEnemy::hitBoxLeftUpperHand)
            .field("hitBoxRightHand", &FighterEnemy::hitBoxRightHand)
            .field("hitBoxRightUpperHand", &FighterEnemy::hitBoxRightUpperHand)
            .field("hitBoxLeftLeg", &FighterEnemy::hitBoxLeftLeg)
            .field("hitBoxLeftUpperLeg", &FighterEnemy::hitBoxLeftUpperLeg)
            .field("hitBoxRightLeg", &FighterEnemy::hitBoxRightLeg)
            .field("hitBoxRightUpperLeg", &FighterEnemy::hitBoxRightUpperLeg)
            .field("hitBoxCollisionActiveTime", &FighterEnemy::hitBoxCollisionActiveTime)
            .field("otherRef", &FighterEnemy::otherRef)
            .field("layerMaskNameRef", &FighterEnemy::layerMaskNameRef)
            .field("reactionNumberRef", &FighterEnemy::reactionNumberRef)
            .field("attackCheck", &FighterEnemy::attackCheck)
            .field("slowMoCount", &FighterEnemy::slowMoCount)
            .field("playerHealth", &FighterEnemy::playerHealth)
            .field("enemyHealth", &FighterEnemy::enemyHealth)
            .op("PunchButton1", &FighterEnemy::PunchButton1)
            .op("PunchButton2", &FighterEnemy::PunchButton2)
            .op("PunchButton3", &FighterEnemy::PunchButton3)
            .op("KickButton1", &FighterEnemy::KickButton1)
            .op("KickButton2", &FighterEnemy::KickButton2)
            .op("KickButton3", &FighterEnemy::KickButton3)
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
    struct Attack {
        int number;
        engine::Ref<engine::Collider> FighterEnemy::*hit_box;
        float window;
        const char* layer;
        bool near;  // the near attacks count towards slow motion
    };
    void start_attack(const Attack& attack);
    void die_once();
    void show_health_bar();
    void run_hit_window();
    void probe_reach();
    void land_blow(engine::GameObject& hero, int reactionNumber);
    void report_lost_game();
    engine::GameObject* hero();
    engine::ObjectRef hero_;
};
