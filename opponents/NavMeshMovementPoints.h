#pragma once
// The patrol walker: walks a character through a loop of points over the navigation mesh,
// moving on to the next point within a switch distance. The street and armed enemies clear
// its `canMove` while they chase the hero.
#include <vector>

#include "engine/animation.h"
#include "engine/navigation.h"
#include "engine/object.h"
#include "engine/registry.h"

class NavMeshMovementPoints : public engine::Component {
public:
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Transform> destination;
    engine::Ref<engine::Transform> MovingPoints;
    int pointCount = 0;
    float distance = 0.0f;
    std::vector<engine::Ref<engine::Transform>> targertArray;
    bool canMove = false;
    engine::Ref<engine::Transform> agentDestination;
    float targetSwitchDistance = 5.0f;
    engine::Ref<engine::Animator> anim;

    void start() override;
    void update() override;

    void PauseMovement() { canMove = false; }
    void ResumeMovement() { canMove = true; }
    void setcanmove(bool setmove) { canMove = setmove; }

    static void reflect(engine::TypeBuilder<NavMeshMovementPoints>& t) {
        t.field("MovingPoints", &NavMeshMovementPoints::MovingPoints)
            .field("pointCount", &NavMeshMovementPoints::pointCount)
            .field("canMove", &NavMeshMovementPoints::canMove)
            .field("targetSwitchDistance", &NavMeshMovementPoints::targetSwitchDistance)
            .field("anim", &NavMeshMovementPoints::anim)
            .op("PauseMovement", &NavMeshMovementPoints::PauseMovement)
            .op("ResumeMovement", &NavMeshMovementPoints::ResumeMovement)
            .op("setcanmove", &NavMeshMovementPoints::setcanmove_arg);
    }

private:
    bool warned_ = false;  // told the log what it lacks
    // Scene bindings pass a bool as an int (0 or 1).
    void setcanmove_arg(int setmove) { setcanmove(setmove != 0); }
};
