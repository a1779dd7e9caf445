/*
 * Walks a character around the children of MovingPoints in their order. start collects the points
 * and the marker child; update then sends the agent to the marker, moves the marker onto the
 * current point and steps pointCount on when the character is close enough.
 */
#include "opponents/NavMeshMovementPoints.h"

#include <algorithm>

#include "engine/log.h"

void NavMeshMovementPoints::start() {
    // A walker whose flag is clear at start never sets itself up (the scene sets it on every patrol).
    if (!canMove) return;
    if (MovingPoints) {
        targertArray.clear();
        for (engine::Transform* point : MovingPoints->children()) targertArray.emplace_back(point);
    }
    if (engine::Transform* marker = transform().find("ReferenceMovingPoint")) agentDestination = marker;
    agent = game_object().get_component<engine::NavMeshAgent>();
    if (agent && agentDestination) agent->set_destination(agentDestination->position());
}

void NavMeshMovementPoints::update() {
    // While canMove is clear the agent is left untouched, so whoever cleared it can steer.
    if (!canMove) return;
    if (!agent || !agentDestination || targertArray.empty()) {
        engine::log::warn_once(warned_, [&] {
            return "patrol walker on " + game_object().path() +
                   " needs a NavMeshAgent, a child named ReferenceMovingPoint and MovingPoints with points";
        });
        return;
    }
    if (anim) anim->set_float("speed", 0.5f);
    agent->stopping_distance = 0.1f;
    // With three points, 7 becomes 2 and -1 becomes 0; an empty list was turned away above, so the
    // upper bound is at least 0.
    pointCount = std::clamp(pointCount, 0, static_cast<int>(targertArray.size()) - 1);
    destination = targertArray[static_cast<size_t>(pointCount)];
    if (!destination) return;
    // The agent goes where the marker was left one frame earlier.
    agent->set_destination(agentDestination->position());
    agentDestination->set_position(destination->position());
    distance = glm::distance(transform().position(), destination->position());
    const int points = static_cast<int>(targertArray.size());
    // Close to the last of three points, 2 becomes 3 and the next line wraps it to 0.
    if (distance < targetSwitchDistance && pointCount != points) ++pointCount;
    if (pointCount >= points) pointCount = 0;
}

BRAWL_COMPONENT(NavMeshMovementPoints)
