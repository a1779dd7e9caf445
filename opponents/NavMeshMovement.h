#pragma once
// Walks a character over the navigation mesh towards a target point and drives its walk blend.
// One flag shared by every walker lets the melee fight freeze them all while a blow lands.
#include "engine/navigation.h"
#include "engine/object.h"
#include "engine/registry.h"

class NavMeshMovement : public engine::Component {
public:
    static bool canMove;

    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Transform> MovingPoints;
    float stopDistanceCode = 2.0f;
    float distance = 0.0f;
    engine::Ref<engine::Transform> agentDestination;

    void start() override;
    void fixed_update() override;

    void PauseMovement();
    void ResumeMovement();
    void gettarget(engine::GameObject* target);

    static void reflect(engine::TypeBuilder<NavMeshMovement>& t) {
        t.field("MovingPoints", &NavMeshMovement::MovingPoints)
            .field("stopDistanceCode", &NavMeshMovement::stopDistanceCode)
            .op("PauseMovement", &NavMeshMovement::PauseMovement)
            .op("ResumeMovement", &NavMeshMovement::ResumeMovement)
            .op("gettarget", &NavMeshMovement::gettarget);
    }
};
