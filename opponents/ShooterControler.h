#pragma once
// An armed officer: patrols until the hero comes within his chase radius, chases him on the
// navigation mesh, stops at `stopdistance`, shows his gun, faces the hero, plays a firing
// animation every `firerate` seconds and shoots while it is past 60 % of its length.
#include "engine/animation.h"
#include "engine/navigation.h"
#include "engine/object.h"
#include "engine/registry.h"

class ShooterControler : public engine::Component {
public:
    engine::ObjectRef Target;
    engine::Ref<engine::Animator> animator;
    engine::ObjectRef Weaponshoot;  // carries the launcher; its parent is the gun in the hand
    bool dead = false;
    float max_followdistance = 25.0f;
    float firerate = 2.0f;
    float stopdistance = 2.0f;
    engine::Ref<engine::NavMeshAgent> navAgent;
    bool canPunch = false;
    float distance = 0.0f;
    float m_Yaw = 0.0f;
    float YPrevAngle = 0.0f;  // never changed, so "yaw" reports the heading
    float rate = 0.0f;

    void start() override;
    void update() override;

    void LaunchWeapon();
    void onHit();
    void Die();
    void offthis_obj();

    static void reflect(engine::TypeBuilder<ShooterControler>& t) {
        t.field("Target", &ShooterControler::Target)
            .field("Weaponshoot", &ShooterControler::Weaponshoot)
            .field("dead", &ShooterControler::dead)
            .field("max_followdistance", &ShooterControler::max_followdistance)
            .field("firerate", &ShooterControler::firerate)
            .field("stopdistance", &ShooterControler::stopdistance)
            .field("navAgent", &ShooterControler::navAgent)
            .op("LaunchWeapon", &ShooterControler::LaunchWeapon)
            .op("onHit", &ShooterControler::onHit)
            .op("Die", &ShooterControler::Die)
            .op("offthis_obj", &ShooterControler::offthis_obj);
    }

private:
    void decide();
    engine::GameObject* gun_in_hand() const;
};
