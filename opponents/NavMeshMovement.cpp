/*
 * Steers a navigation agent by way of a child marker: in a walking step the agent is sent to the
 * marker's position, and only then is the marker moved onto the target. The distance measured at
 * the end of a step decides what the next step does. Pausing and resuming act on this object's own
 * agent but also write canMove, which all instances share, so one call holds back or frees the
 * others too.
 */
#include "opponents/NavMeshMovement.h"

#include "engine/animation.h"
#include "engine/log.h"

bool NavMeshMovement::canMove = true;

// The flag is static and outlives the components, so a pause still in force has to be lifted by
// the registry's reset.
[[maybe_unused]] static const bool reset_can_move =
    (engine::Registry::get().add_static_reset([] { NavMeshMovement::canMove = true; }), true);

void NavMeshMovement::start() {
    if (engine::Transform* marker = transform().find("ReferenceMovingPoint")) agentDestination = marker;
    agent = game_object().get_component<engine::NavMeshAgent>();
    if (!agentDestination || !agent)
        engine::log::warn_once("NavMeshMovement on " + game_object().path() +
                               " needs a NavMeshAgent and a child named ReferenceMovingPoint");
    else
        agent->set_destination(agentDestination->position());
    canMove = true;
}

void NavMeshMovement::fixed_update() {
    if (!MovingPoints) {
        engine::log::warn_once("NavMeshMovement on " + game_object().path() + " has no MovingPoints to walk to");
        return;
    }
    auto* animator = game_object().get_component<engine::Animator>();
    // distance starts at 0, so with the default stop distance the first step stands still and only
    // measures. At that default of 2, a target 2.0 away counts as reached and one 2.1 away does
    // not.
    if (distance > stopDistanceCode && canMove) {
        // The agent goes where the marker was left one step earlier.
        if (agent && agentDestination) {
            agent->set_destination(agentDestination->position());
            agentDestination->set_position(MovingPoints->position());
        }
        if (animator) {
            animator->apply_root_motion = false;
            animator->set_float("horizontal", 1.0f);
        }
    } else {
        if (agent) agent->set_velocity(glm::vec3(0.0f));
        if (animator) {
            animator->apply_root_motion = true;
            animator->set_float("horizontal", 0.0f);
        }
    }
    distance = glm::distance(transform().position(), MovingPoints->position());
}

void NavMeshMovement::PauseMovement() {
    if (agent) agent->stop();
    canMove = false;
}

void NavMeshMovement::ResumeMovement() {
    if (agent) agent->resume();
    canMove = true;
}

// A null target is ignored, and the walker keeps the one it had.
void NavMeshMovement::gettarget(engine::GameObject* target) {
    if (target) MovingPoints = &target->transform();
}

BRAWL_COMPONENT(NavMeshMovement)
