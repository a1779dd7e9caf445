#pragma once
// Agents walking over a navigation mesh: a façade over DetourCrowd that hands out handles and
// takes the caller's ids, with no scene objects. The caller moves its objects to the positions
// it reads back after each update.
#include "runtime/navigation/backend/nav_mesh.h"
#include "runtime/slot_pool.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class dtNavMeshQuery;
class dtCrowd;
struct dtCrowdAgent;
struct dtCrowdAgentParams;

namespace engine::backend::nav {

// One agent of a NavWorld, a slot pool id: {} is the null handle; a removed agent's handle stays
// invalid even when its slot is reused.
struct AgentKind;
using AgentHandle = SlotId<AgentKind>;

// What a game may change about an agent at any time. Distances in world units, speed in units
// per second, acceleration in units per second squared.
struct AgentParams {
    float speed = 3.5f;
    float acceleration = 8.0f;
    float stopping_distance = 0.0f;  // comes to rest once the path left is this short (0.05 at least)
    float radius = 0.5f;
    float height = 2.0f;
    bool operator==(const AgentParams&) const = default;
};

// How carefully an agent steers; see WorldSettings::cheap_avoidance_after.
enum class Detail : std::uint8_t { full, light, far };

struct WorldSettings {
    int max_agents = 256;
    // With more agents than this in the crowd, each agent's detail follows its distance from the
    // nearest focus point (set_focus: the hero, the camera): full within `fine_radius`, light
    // (fewer avoidance samples) out to `near_radius`, far beyond. Far agents steer without
    // avoidance sampling or corridor optimisation and move in turns, each update moving one of
    // `far_turns` groups of them by the time since that group last moved. No level of the
    // default game has this many.
    int cheap_avoidance_after = 300;
    float fine_radius = 12.0f;
    float near_radius = 25.0f;
    int far_turns = 4;
    float max_agent_radius = 1.0f;  // the largest agent radius expected; sizes the neighbour search
    // Half size of the box searched for the mesh around an added or warped agent; an agent
    // farther from the mesh stays where it is, off the mesh, until warped.
    glm::vec3 placement_extents{1.0f, 2.0f, 1.0f};
    // Half size of the box searched for the nearest point of the mesh to a destination off it.
    glm::vec3 destination_extents{50.0f, 50.0f, 50.0f};
};

class NavWorld {
public:
    // With an empty mesh the world still holds agents, which simply never move.
    explicit NavWorld(NavMesh mesh, const WorldSettings& settings = {});
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    bool has_mesh() const { return crowd_ != nullptr; }
    const NavMesh& mesh() const { return mesh_; }
    const WorldSettings& settings() const { return settings_; }

    // Null handle when max_agents are live or the position or params are not valid. The agent
    // starts enabled, with no destination.
    AgentHandle add_agent(std::uint64_t user_id, const glm::vec3& position, const AgentParams& params = {});
    void remove_agent(AgentHandle agent);
    bool contains(AgentHandle agent) const;
    std::uint64_t user_id(AgentHandle agent) const;  // 0 for an invalid handle
    int agent_count() const { return static_cast<int>(agents_.size()); }

    // False, leaving the agent as it was, for negative or non-finite values or a zero radius or height.
    bool set_params(AgentHandle agent, const AgentParams& params);
    AgentParams params(AgentHandle agent) const;

    // A disabled agent leaves the crowd: it neither moves nor blocks others, and keeps its
    // destination for when it is enabled again.
    void set_enabled(AgentHandle agent, bool enabled);
    bool enabled(AgentHandle agent) const;
    // Enabled and standing on the mesh, so it can walk.
    bool on_mesh(AgentHandle agent) const;

    glm::vec3 position(AgentHandle agent) const;
    // Puts the agent at once at the nearest point of the mesh within placement_extents of
    // `position`, keeping its destination; false (agent unchanged) when there is none. A short
    // warp over open ground keeps the agent's path and velocity too, so a game may warp an agent
    // whenever something else moved its object.
    bool warp(AgentHandle agent, const glm::vec3& position);

    // Sends the agent to the nearest point of the mesh to `target`; false when the mesh has no
    // point within destination_extents. A destination changed a little each frame slides the
    // current path's end instead of planning a new path; a far agent (Detail::far) keeps its
    // destination while the target stays within half a metre of the one it was found for.
    bool set_destination(AgentHandle agent, const glm::vec3& target);
    // Where the agent is heading (on the mesh); its position when it has no destination.
    glm::vec3 destination(AgentHandle agent) const;

    // A stopped agent halts at once and keeps its destination; resuming walks on to it.
    void set_stopped(AgentHandle agent, bool stopped);
    bool stopped(AgentHandle agent) const;

    // Zero while stopped, disabled, off the mesh or at rest at its destination.
    glm::vec3 velocity(AgentHandle agent) const;
    // Moves the agent with this velocity from now on, dropping its path (the destination is
    // remembered, but the agent only walks to it after the next set_destination). Zero halts it.
    bool set_velocity(AgentHandle agent, const glm::vec3& velocity);

    // Distance left along the path; infinity while no path has been found yet or the agent is
    // not heading to a destination. While a new path is planned the old one still counts.
    float remaining_distance(AgentHandle agent) const;
    bool has_path(AgentHandle agent) const;
    // The next corner of the path, where the agent is steering now; its position without a path.
    glm::vec3 steering_target(AgentHandle agent) const;
    // The path still ahead as straight lines: its position, each corner, then the path's end;
    // empty while it has no path.
    std::vector<glm::vec3> path_corners(AgentHandle agent) const;

    // Advances every agent by dt seconds (no step for a dt that is not positive and finite);
    // in a crowd past cheap_avoidance_after, far agents only in their turn.
    void update(float dt);
    // Where full-quality avoidance matters (the hero, the camera), for crowds past
    // cheap_avoidance_after.
    void set_focus(std::vector<glm::vec3> points) { focus_ = std::move(points); }
    // Seconds the last update moved the agent by: its dt, or the time since a far agent's last
    // turn; 0 when it did not move it.
    float last_step(AgentHandle agent) const;
    // Always full in a crowd up to cheap_avoidance_after agents.
    Detail detail(AgentHandle agent) const;

    // Nearest point of the mesh within max_distance of p.
    bool sample_position(const glm::vec3& p, float max_distance, glm::vec3& out) const;

private:
    enum class Motion : std::uint8_t { idle, to_destination, by_velocity };
    struct Agent {
        bool enabled = true;
        bool stopped = false;
        bool resting = false;     // within its stopping distance of the destination
        bool approaching = false; // on the last straight of its path, close to the stopping point
        bool has_destination = false;
        Motion motion = Motion::idle;
        std::uint64_t user_id = 0;
        AgentParams params;
        glm::vec3 position{};  // only while out of the crowd
        glm::vec3 destination{};
        glm::vec3 asked_for{};  // the target the destination was found for
        std::uint64_t destination_poly = 0;
        glm::vec3 move_velocity{};
        float slid = 0.0f;  // how far the path's end has slid since the path was planned
        int crowd_index = -1;  // -1: out of the crowd (disabled, off the mesh or no mesh)
        Detail detail = Detail::full;
        float last_step = 0.0f;
    };
    struct Deleters {
        void operator()(dtNavMeshQuery* q) const;
        void operator()(dtCrowd* c) const;
    };

    const dtCrowdAgent* crowd_agent(const Agent& a) const;
    dtCrowdAgent* crowd_agent(Agent& a);
    bool nearest_point(const glm::vec3& p, const glm::vec3& extents, glm::vec3& out, std::uint64_t* poly) const;
    void enter_crowd(Agent& a);
    void leave_crowd(Agent& a);
    static dtCrowdAgentParams crowd_params(const Agent& a);
    static void halt(dtCrowdAgent& ag);
    void push_params(Agent& a);
    // One crowd update of the agents `moves` picks, by dt; the others stay as they are.
    template <class Pick> void step_some(float dt, Pick moves);
    void step_in_turns(float dt);
    // The agent's detail from the crowd's size and the focus points.
    void classify(Agent& a);
    int turn_of(const Agent& a) const { return a.crowd_index % static_cast<int>(turn_owed_.size()); }
    void request_motion(Agent& a);
    void retarget(Agent& a);
    void settle(Agent& a);
    float path_distance(const dtCrowdAgent& ag, bool& exact) const;
    float exact_path_distance(const dtCrowdAgent& ag) const;
    // The corners of the agent's corridor from its position to its target, into `points`.
    int straight_path(const dtCrowdAgent& ag, float* points, int max_points) const;

    NavMesh mesh_;
    WorldSettings settings_;
    std::vector<glm::vec3> focus_;
    int lowered_ = 0;  // agents whose detail is not full: they return to it in their turns
    std::vector<float> turn_owed_;  // per turn, the time since its far agents last moved
    int turn_ = 0;                  // whose turn the next update is
    std::unique_ptr<dtNavMeshQuery, Deleters> query_;
    std::unique_ptr<dtCrowd, Deleters> crowd_;
    SlotPool<Agent, AgentHandle> agents_;
};

}  // namespace engine::backend::nav
