// Stepping the crowd, arriving within the stopping distance, moving destinations, and what an
// agent's path tells the game.
#include "runtime/navigation/backend/nav_world.h"

#include "runtime/navigation/backend/detour_vec.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::backend::nav {
namespace {

// DetourCrowd slows an agent near the end of its path without ever quite reaching it; with a
// stopping distance of zero the agent rests this close instead.
constexpr float kArrivalTolerance = 0.05f;
// A resting agent walks again only once its path is this much longer than its stopping
// distance, so a destination that wobbles around that distance does not make it stutter.
constexpr float kRestHysteresis = 0.1f;
// A destination may slide this far in total along the surface before its path is planned anew.
constexpr float kSlideLimit = 2.0f;
// The last stretch, in agent radii short of the stopping point, is walked without avoidance.
constexpr float kApproachRadii = 2.0f;
constexpr int kMaxStraightPath = 256;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// An agent takes a lower detail only this far beyond the radius that bounds its own, so one on
// the boundary does not change at every turn.
constexpr float kDetailMargin = 3.0f;

bool waiting_for_path(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// A path found, or being planned anew while the old one is still walked.
bool follows_path(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_VALID ||
           (waiting_for_path(ag) && ag.targetReplan && ag.corridor.getPathCount() > 0);
}

}  // namespace

void NavWorld::halt(dtCrowdAgent& ag) {
    for (int i = 0; i < 3; ++i) ag.vel[i] = ag.nvel[i] = ag.dvel[i] = 0.0f;
}

void NavWorld::update(float dt) {
    if (!crowd_ || !std::isfinite(dt) || dt <= 0.0f) return;
    if (lowered_ > 0 || agent_count() > settings_.cheap_avoidance_after) return step_in_turns(dt);
    // Agents out of the crowd keep the 0 they got on leaving it.
    crowd_->update(dt, nullptr);
    agents_.for_each([&](AgentHandle, Agent& a) {
        if (a.crowd_index < 0) return;
        a.last_step = dt;
        settle(a);
    });
}

// The crowd moves only the agents it holds as active: the others are hidden from it for one
// update and shown again before anything else can add an agent to a free slot.
template <class Pick> void NavWorld::step_some(float dt, Pick moves) {
    int moving = 0;
    agents_.for_each([&](AgentHandle, Agent& a) {
        if (dtCrowdAgent* ag = crowd_agent(a)) moving += (ag->active = moves(a, *ag));
    });
    if (moving == 0) return;
    crowd_->update(dt, nullptr);
    agents_.for_each([&](AgentHandle, Agent& a) {
        const dtCrowdAgent* ag = crowd_agent(a);
        if (!ag || !ag->active) return;
        a.last_step = dt;
        settle(a);
    });
}

// Near agents move every update, far ones in turns by the time their turn has waited. Agents
// moving apart do not see each other, so near agents reach a margin beyond near_radius.
void NavWorld::step_in_turns(float dt) {
    agents_.for_each([](AgentHandle, Agent& a) { a.last_step = 0.0f; });
    for (float& owed : turn_owed_) owed += dt;
    const int due = turn_;
    turn_ = (turn_ + 1) % static_cast<int>(turn_owed_.size());
    // A far agent waiting for a path moves with the near ones: the crowd's path queue forgets an
    // answer that no update collects within two of its own.
    step_some(dt, [](const Agent& a, const dtCrowdAgent& ag) { return a.detail != Detail::far || waiting_for_path(ag); });
    const float owed = std::exchange(turn_owed_[due], 0.0f);
    step_some(owed, [&](const Agent& a, const dtCrowdAgent&) {
        return a.detail == Detail::far && a.last_step == 0.0f && turn_of(a) == due;
    });
    agents_.for_each([&](AgentHandle, Agent& a) {
        dtCrowdAgent* ag = crowd_agent(a);
        if (!ag) return;
        ag->active = true;
        // This turn's agents have just moved, near and far alike: they change sides without
        // losing or gaining time.
        if (turn_of(a) == due) classify(a);
    });
}

void NavWorld::classify(Agent& a) {
    Detail detail = Detail::full;
    if (agent_count() > settings_.cheap_avoidance_after) {
        const float* p = crowd_agent(a)->npos;
        float d2 = std::numeric_limits<float>::infinity();
        for (const glm::vec3& f : focus_) d2 = std::min(d2, (p[0] - f.x) * (p[0] - f.x) + (p[2] - f.z) * (p[2] - f.z));
        const auto beyond = [&](float radius, bool already) {
            const float r = radius + (already ? 0.0f : kDetailMargin);
            return d2 > r * r;
        };
        if (beyond(settings_.near_radius, a.detail == Detail::far))
            detail = Detail::far;
        else if (beyond(settings_.fine_radius, a.detail != Detail::full))
            detail = Detail::light;
    }
    if (detail == a.detail) return;
    lowered_ += (detail != Detail::full) - (a.detail != Detail::full);
    a.detail = detail;
    push_params(a);
}

float NavWorld::last_step(AgentHandle h) const { return agents_.read(h, 0.0f, &Agent::last_step); }
Detail NavWorld::detail(AgentHandle h) const { return agents_.read(h, Detail::full, &Agent::detail); }

// DetourCrowd knows nothing of stopping distances: an agent whose path has become short enough
// keeps its path but has its speed taken away, and gets it back when the path grows again.
void NavWorld::settle(Agent& a) {
    dtCrowdAgent& ag = *crowd_agent(a);
    if (a.motion == Motion::to_destination && ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
        const float stop = std::max(a.params.stopping_distance, kArrivalTolerance);
        bool exact = false;
        const float at_least = path_distance(ag, exact);
        bool resting = a.resting;
        if (!resting && at_least <= stop && (exact || exact_path_distance(ag) <= stop))
            resting = true;
        else if (resting && at_least > stop + kRestHysteresis)
            resting = false;
        const bool approaching = exact && at_least <= stop + kApproachRadii * a.params.radius;
        if (resting != a.resting || approaching != a.approaching) {
            a.resting = resting;
            a.approaching = approaching;
            push_params(a);
        }
    }
    // The crowd eases velocity down at the agent's acceleration; an agent told to halt halts now.
    if (a.stopped || a.resting) halt(ag);
}

// Moves the end of the current path to the new destination when that is a short slide over the
// surface (a chased target moving a little each frame); plans anew otherwise.
void NavWorld::retarget(Agent& a) {
    dtCrowdAgent& ag = *crowd_agent(a);
    const auto ref = static_cast<dtPolyRef>(a.destination_poly);
    switch (ag.targetState) {
        case DT_CROWDAGENT_TARGET_VALID: {
            const float slide = dtVdist(ag.targetPos, xyz(a.destination));
            if (a.slid + slide <= kSlideLimit && ag.corridor.getPathCount() > 0 &&
                ag.corridor.moveTargetPosition(xyz(a.destination), query_.get(), crowd_->getFilter(0)) &&
                ag.corridor.getLastPoly() == ref) {
                a.slid += slide;
                ag.targetRef = ref;
                dtVcopy(ag.targetPos, xyz(a.destination));
                return;
            }
            // Plan anew but keep walking the old path meanwhile, as the crowd's own replanning does.
            crowd_->requestMoveTarget(a.crowd_index, ref, xyz(a.destination));
            ag.targetReplan = true;
            a.slid = 0.0f;
            return;
        }
        case DT_CROWDAGENT_TARGET_REQUESTING:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
            // The search under way reads the target when it is queued and clips its result to it.
            ag.targetRef = ref;
            dtVcopy(ag.targetPos, xyz(a.destination));
            return;
        default: request_motion(a); return;
    }
}

// Length of the path through the corners the crowd steers by: exact when they reach the path's
// end, otherwise a lower bound (straight on from the last corner).
float NavWorld::path_distance(const dtCrowdAgent& ag, bool& exact) const {
    const float* end = ag.corridor.getTarget();
    if (ag.ncorners == 0) {
        exact = true;
        return dtVdist(ag.npos, end);
    }
    float d = 0.0f;
    const float* from = ag.npos;
    for (int i = 0; i < ag.ncorners; ++i) {
        d += dtVdist(from, &ag.cornerVerts[i * 3]);
        from = &ag.cornerVerts[i * 3];
    }
    exact = (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    return exact ? d : d + dtVdist(from, end);
}

int NavWorld::straight_path(const dtCrowdAgent& ag, float* points, int max_points) const {
    int count = 0;
    const dtPathCorridor& c = ag.corridor;
    if (dtStatusFailed(query_->findStraightPath(ag.npos, c.getTarget(), c.getPath(), c.getPathCount(), points, nullptr,
                                                nullptr, &count, max_points)))
        return -1;
    return count;
}

float NavWorld::exact_path_distance(const dtCrowdAgent& ag) const {
    float points[kMaxStraightPath * 3];
    const int count = straight_path(ag, points, kMaxStraightPath);
    if (count < 0) return kInfinity;
    const dtPathCorridor& c = ag.corridor;
    float d = 0.0f;
    const float* from = ag.npos;
    for (int i = 0; i < count; ++i) {
        d += dtVdist(from, &points[i * 3]);
        from = &points[i * 3];
    }
    // Zero when the straight path reached the end; straight on when it filled the buffer first.
    return d + dtVdist(from, c.getTarget());
}

float NavWorld::remaining_distance(AgentHandle h) const {
    const Agent* a = agents_.find(h);
    const dtCrowdAgent* ag = a && a->motion == Motion::to_destination ? crowd_agent(*a) : nullptr;
    if (!ag || !follows_path(*ag)) return kInfinity;
    bool exact = false;
    const float d = path_distance(*ag, exact);
    return exact ? d : exact_path_distance(*ag);
}

bool NavWorld::has_path(AgentHandle h) const {
    const Agent* a = agents_.find(h);
    const dtCrowdAgent* ag = a && a->motion == Motion::to_destination ? crowd_agent(*a) : nullptr;
    return ag && follows_path(*ag);
}

glm::vec3 NavWorld::steering_target(AgentHandle h) const {
    const Agent* a = agents_.find(h);
    const dtCrowdAgent* ag = a && a->motion == Motion::to_destination ? crowd_agent(*a) : nullptr;
    if (ag && ag->ncorners > 0) return vec(ag->cornerVerts);
    return position(h);
}

std::vector<glm::vec3> NavWorld::path_corners(AgentHandle h) const {
    const Agent* a = agents_.find(h);
    const dtCrowdAgent* ag = a && a->motion == Motion::to_destination ? crowd_agent(*a) : nullptr;
    if (!ag || !follows_path(*ag)) return {};
    float points[kMaxStraightPath * 3];
    const int count = straight_path(*ag, points, kMaxStraightPath);
    // Detour's straight path starts at the agent's position.
    std::vector<glm::vec3> out;
    for (int i = 0; i < count; ++i) out.push_back(vec(&points[i * 3]));
    if (out.empty()) out.push_back(vec(ag->npos));
    // A straight path cut short by the buffer still ends where the agent is going.
    const glm::vec3 end = vec(ag->corridor.getTarget());
    if (out.back() != end) out.push_back(end);
    return out;
}

}  // namespace engine::backend::nav
