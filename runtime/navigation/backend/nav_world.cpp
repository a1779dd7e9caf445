// Agent slots and their state: adding, removing, enabling, warping, and the requests a game
// makes of an agent. Steering and arrival are in nav_world_steering.cpp.
#include "runtime/navigation/backend/nav_world.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "runtime/navigation/backend/detour_vec.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <cmath>

namespace engine::backend::nav {
namespace {

constexpr int kQueryNodes = 2048;
constexpr float kCollisionRangeRadii = 12.0f;      // neighbours considered for avoidance
constexpr float kPathOptimisationRadii = 30.0f;    // how far ahead the path is shortened
constexpr float kSeparationWeight = 2.0f;
constexpr unsigned char kLightAvoidance = 1;  // the crowd's avoidance set for Detail::light
constexpr float kFarTargetSlack = 0.5f;       // see set_destination
constexpr float kNudge = 1.0f;             // warps up to this far keep the agent's path
constexpr float kNudgeTolerance = 1e-3f;

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool valid(const AgentParams& p) {
    const float values[] = {p.speed, p.acceleration, p.stopping_distance, p.radius, p.height};
    for (float v : values)
        if (!std::isfinite(v) || v < 0.0f) return false;
    return p.radius > 0.0f && p.height > 0.0f;
}

}  // namespace

void NavWorld::Deleters::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
void NavWorld::Deleters::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

NavWorld::NavWorld(NavMesh mesh, const WorldSettings& settings) : mesh_(std::move(mesh)), settings_(settings) {
    if (mesh_.empty() || settings_.max_agents <= 0 || !(settings_.max_agent_radius > 0.0f)) return;
    query_.reset(dtAllocNavMeshQuery());
    crowd_.reset(dtAllocCrowd());
    if (!query_ || dtStatusFailed(query_->init(mesh_.detour(), kQueryNodes)) || !crowd_ ||
        !crowd_->init(settings_.max_agents, settings_.max_agent_radius, mesh_.detour())) {
        query_.reset();
        crowd_.reset();
        return;
    }
    turn_owed_.assign(static_cast<std::size_t>(std::max(1, settings_.far_turns)), 0.0f);
    // One avoidance set for every agent: adaptive sampling of medium quality.
    dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    crowd_->setObstacleAvoidanceParams(0, &avoidance);
    // Half the samples, for agents of a large crowd some way off what the player watches.
    avoidance.adaptiveRings = 1;
    crowd_->setObstacleAvoidanceParams(kLightAvoidance, &avoidance);
}

NavWorld::~NavWorld() = default;

dtCrowdAgent* NavWorld::crowd_agent(Agent& a) {
    return a.crowd_index < 0 ? nullptr : crowd_->getEditableAgent(a.crowd_index);
}

const dtCrowdAgent* NavWorld::crowd_agent(const Agent& a) const {
    return a.crowd_index < 0 ? nullptr : crowd_->getAgent(a.crowd_index);
}

bool NavWorld::nearest_point(const glm::vec3& p, const glm::vec3& extents, glm::vec3& out,
                             std::uint64_t* poly) const {
    if (!query_) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(xyz(p), xyz(extents), crowd_->getFilter(0), &ref, nearest)) || !ref)
        return false;
    out = vec(nearest);
    if (poly) *poly = ref;
    return true;
}

dtCrowdAgentParams NavWorld::crowd_params(const Agent& a) {
    dtCrowdAgentParams p{};
    p.radius = a.params.radius;
    p.height = a.params.height;
    p.maxAcceleration = a.params.acceleration;
    // A stopped or resting agent keeps its path (and so its remaining distance) but may not walk.
    p.maxSpeed = a.stopped || a.resting ? 0.0f : a.params.speed;
    p.collisionQueryRange = a.params.radius * kCollisionRangeRadii;
    p.pathOptimizationRange = a.params.radius * kPathOptimisationRadii;
    p.separationWeight = kSeparationWeight;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Avoidance keeps a radius off the mesh's border, which is itself a radius in from the walls,
    // so an agent avoiding could never reach a destination on the border (where every
    // destination off the mesh lands). The last stretch is walked straight; collisions and
    // separation still keep agents apart.
    if (!a.approaching) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // Far from what the player watches, in a large crowd, agents do not sample velocities to
    // avoid each other nor shorten their corridors; collisions and separation still hold.
    if (a.detail == Detail::far)
        p.updateFlags &= ~(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OPTIMIZE_VIS);
    if (a.detail == Detail::light) p.obstacleAvoidanceType = kLightAvoidance;
    return p;
}

void NavWorld::push_params(Agent& a) {
    if (a.crowd_index < 0) return;
    const dtCrowdAgentParams p = crowd_params(a);
    crowd_->updateAgentParameters(a.crowd_index, &p);
}

// Hands the agent's motion to the crowd afresh: a new path to plan, a velocity, or nothing.
void NavWorld::request_motion(Agent& a) {
    if (a.crowd_index < 0) return;
    a.resting = false;
    a.approaching = false;
    push_params(a);
    dtCrowdAgent& ag = *crowd_agent(a);
    switch (a.motion) {
        case Motion::idle: crowd_->resetMoveTarget(a.crowd_index); break;
        case Motion::to_destination:
            crowd_->requestMoveTarget(a.crowd_index, static_cast<dtPolyRef>(a.destination_poly), xyz(a.destination));
            a.slid = 0.0f;
            break;
        case Motion::by_velocity: {
            const glm::vec3 v = a.stopped ? glm::vec3(0.0f) : a.move_velocity;
            crowd_->requestMoveVelocity(a.crowd_index, xyz(v));
            for (int i = 0; i < 3; ++i) ag.vel[i] = ag.nvel[i] = ag.dvel[i] = v[i];
            break;
        }
    }
    if (a.stopped) halt(ag);
}

void NavWorld::enter_crowd(Agent& a) {
    glm::vec3 placed;
    if (!crowd_ || !nearest_point(a.position, settings_.placement_extents, placed, nullptr)) return;
    const dtCrowdAgentParams p = crowd_params(a);
    const int index = crowd_->addAgent(xyz(placed), &p);
    if (index < 0) return;
    a.crowd_index = index;
    a.position = placed;
    request_motion(a);
}

void NavWorld::leave_crowd(Agent& a) {
    if (a.crowd_index < 0) return;
    a.position = vec(crowd_agent(a)->npos);
    crowd_->removeAgent(a.crowd_index);
    a.crowd_index = -1;
    a.last_step = 0.0f;
    if (a.detail != Detail::full) --lowered_;
    a.detail = Detail::full;
}

AgentHandle NavWorld::add_agent(std::uint64_t user_id, const glm::vec3& position, const AgentParams& params) {
    if (agent_count() >= settings_.max_agents || !finite(position) || !valid(params)) return {};
    const AgentHandle h = agents_.add();
    Agent& a = *agents_.find(h);
    a.user_id = user_id;
    a.params = params;
    a.position = position;
    enter_crowd(a);
    return h;
}

void NavWorld::remove_agent(AgentHandle h) {
    Agent* a = agents_.find(h);
    if (!a) return;
    leave_crowd(*a);
    agents_.remove(h);
}

bool NavWorld::contains(AgentHandle h) const { return agents_.contains(h); }

std::uint64_t NavWorld::user_id(AgentHandle h) const { return agents_.read(h, 0, &Agent::user_id); }

bool NavWorld::set_params(AgentHandle h, const AgentParams& params) {
    Agent* a = agents_.find(h);
    if (!a || !valid(params)) return false;
    if (a->params == params) return true;
    a->params = params;
    push_params(*a);
    return true;
}

AgentParams NavWorld::params(AgentHandle h) const { return agents_.read(h, AgentParams{}, &Agent::params); }

void NavWorld::set_enabled(AgentHandle h, bool enabled) {
    Agent* a = agents_.find(h);
    if (!a || a->enabled == enabled) return;
    a->enabled = enabled;
    if (enabled)
        enter_crowd(*a);
    else
        leave_crowd(*a);
}

bool NavWorld::enabled(AgentHandle h) const { return agents_.read(h, false, &Agent::enabled); }

bool NavWorld::on_mesh(AgentHandle h) const {
    return agents_.read(h, false, [](const Agent& a) { return a.crowd_index >= 0; });
}

glm::vec3 NavWorld::position(AgentHandle h) const {
    const Agent* a = agents_.find(h);
    if (!a) return glm::vec3(0.0f);
    const dtCrowdAgent* ag = crowd_agent(*a);
    return ag ? vec(ag->npos) : a->position;
}

bool NavWorld::warp(AgentHandle h, const glm::vec3& position) {
    Agent* a = agents_.find(h);
    glm::vec3 placed;
    if (!a || !finite(position) || !nearest_point(position, settings_.placement_extents, placed, nullptr))
        return false;
    // A nudge (a push, a step the game took itself) slides the agent over the surface and keeps
    // its path; a jump, or a slide a wall stops, puts it back into the crowd afresh.
    if (dtCrowdAgent* ag = crowd_agent(*a); ag && dtVdist(ag->npos, xyz(placed)) <= kNudge) {
        if (ag->corridor.movePosition(xyz(placed), query_.get(), crowd_->getFilter(0)) &&
            dtVdist2DSqr(ag->corridor.getPos(), xyz(placed)) < kNudgeTolerance * kNudgeTolerance) {
            dtVcopy(ag->npos, ag->corridor.getPos());
            return true;
        }
    }
    leave_crowd(*a);
    a->position = placed;
    if (a->enabled) enter_crowd(*a);
    return true;
}

bool NavWorld::set_destination(AgentHandle h, const glm::vec3& target) {
    Agent* a = agents_.find(h);
    if (!a || !finite(target)) return false;
    // Games ask for the same target frame after frame; the static mesh gives the same answer.
    // A far agent of a large crowd does not follow a target that has hardly moved.
    if (a->motion == Motion::to_destination &&
        (target == a->asked_for ||
         (a->detail == Detail::far && glm::distance(target, a->asked_for) < kFarTargetSlack)))
        return true;
    glm::vec3 point;
    std::uint64_t poly = 0;
    // The small box first: the usual destination lies on the mesh, and the big one is slow.
    if (!nearest_point(target, settings_.placement_extents, point, &poly) &&
        !nearest_point(target, settings_.destination_extents, point, &poly))
        return false;
    const bool was_heading = a->motion == Motion::to_destination;
    a->asked_for = target;
    if (was_heading && point == a->destination) return true;
    a->destination = point;
    a->destination_poly = poly;
    a->has_destination = true;
    a->motion = Motion::to_destination;
    if (a->crowd_index < 0) return true;
    if (was_heading)
        retarget(*a);
    else
        request_motion(*a);
    return true;
}

glm::vec3 NavWorld::destination(AgentHandle h) const {
    const Agent* a = agents_.find(h);
    if (!a) return glm::vec3(0.0f);
    return a->has_destination ? a->destination : position(h);
}

void NavWorld::set_stopped(AgentHandle h, bool stopped) {
    Agent* a = agents_.find(h);
    if (!a || a->stopped == stopped) return;
    a->stopped = stopped;
    if (a->crowd_index < 0) return;
    if (a->motion == Motion::by_velocity) {
        request_motion(*a);
    } else {
        push_params(*a);
        if (stopped) halt(*crowd_agent(*a));
    }
}

bool NavWorld::stopped(AgentHandle h) const { return agents_.read(h, false, &Agent::stopped); }

glm::vec3 NavWorld::velocity(AgentHandle h) const {
    const Agent* a = agents_.find(h);
    const dtCrowdAgent* ag = a ? crowd_agent(*a) : nullptr;
    return ag ? vec(ag->vel) : glm::vec3(0.0f);
}

bool NavWorld::set_velocity(AgentHandle h, const glm::vec3& velocity) {
    Agent* a = agents_.find(h);
    if (!a || !finite(velocity)) return false;
    a->motion = Motion::by_velocity;
    a->move_velocity = velocity;
    request_motion(*a);
    return true;
}

bool NavWorld::sample_position(const glm::vec3& p, float max_distance, glm::vec3& out) const {
    if (!finite(p) || !std::isfinite(max_distance) || max_distance < 0.0f) return false;
    glm::vec3 nearest;
    if (!nearest_point(p, glm::vec3(max_distance), nearest, nullptr)) return false;
    const glm::vec3 d = nearest - p;
    if (d.x * d.x + d.y * d.y + d.z * d.z > max_distance * max_distance) return false;
    out = nearest;
    return true;
}

}  // namespace engine::backend::nav
