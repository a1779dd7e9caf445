// One crowd step of 100 agents through the navigation façade, against the same crowd driven
// directly with DetourCrowd in the same run: two groups crossing a pillared yard, and the same
// groups chasing targets that move every frame.
#include "tests/navigation_backend/scenes.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace navtest;

constexpr int kAgents = 100;
constexpr int kStepsPerRun = 240;  // then everyone goes back to the start: the crowd stays busy
constexpr float kChaseSpeed = 1.5f;

// A 60 x 60 yard with a 5 x 5 grid of 2 x 2 pillars.
Soup yard() {
    Soup s;
    s.add_box({-30, -0.5f, -30}, {30, 0, 30});
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) s.add_box({i * 10.0f - 1, 0, j * 10.0f - 1}, {i * 10.0f + 1, 3, j * 10.0f + 1});
    return s;
}

// Half the agents start in the south and head north, half the other way; they meet in the middle.
struct Plan {
    std::vector<glm::vec3> starts, goals;
    Plan() {
        for (int i = 0; i < kAgents; ++i) {
            const int column = i % 10, row = i / 10;
            const float x = -13.5f + column * 3.0f;
            const float z = row < 5 ? -25.0f + row * 1.5f : 25.0f - (row - 5) * 1.5f;
            starts.push_back({x, 0, z});
            goals.push_back({-x, 0, -z});
        }
    }
    // Where agent i's target is after `step` steps of the chase: sliding sideways.
    glm::vec3 chased(int i, int step) const {
        return goals[i] + glm::vec3(kChaseSpeed * kStep * static_cast<float>(step % kStepsPerRun), 0, 0);
    }
};

// The façade as the game will use it: params left alone, destinations set, positions read back.
struct FacadeCrowd {
    const Soup soup = yard();
    const Plan plan;
    NavWorld world{build_nav_mesh(soup.view())};
    std::vector<AgentHandle> agents;
    std::vector<glm::vec3> positions = std::vector<glm::vec3>(kAgents);

    FacadeCrowd() {
        for (int i = 0; i < kAgents; ++i) agents.push_back(world.add_agent(i + 1, plan.starts[i]));
        reset();
    }
    void reset() {
        for (int i = 0; i < kAgents; ++i) {
            world.warp(agents[i], plan.starts[i]);
            world.set_destination(agents[i], plan.goals[i]);
        }
    }
    void chase(int step) {
        for (int i = 0; i < kAgents; ++i) world.set_destination(agents[i], plan.chased(i, step));
    }
    void step() {
        world.update(kStep);
        for (int i = 0; i < kAgents; ++i) positions[i] = world.position(agents[i]);
    }
};

// The same crowd, configured as the façade configures it, with no façade.
struct DirectCrowd {
    const Soup soup = yard();
    const Plan plan;
    NavMesh mesh = build_nav_mesh(soup.view());
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = dtAllocCrowd();
    std::vector<int> agents;
    std::vector<glm::vec3> positions = std::vector<glm::vec3>(kAgents);
    dtCrowdAgentParams params{};

    DirectCrowd() {
        query->init(mesh.detour(), 2048);
        crowd->init(256, 1.0f, mesh.detour());
        dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
        avoidance.velBias = 0.5f;
        avoidance.adaptiveDivs = 5;
        avoidance.adaptiveRings = 2;
        avoidance.adaptiveDepth = 2;
        crowd->setObstacleAvoidanceParams(0, &avoidance);
        params.radius = 0.5f;
        params.height = 2.0f;
        params.maxAcceleration = 8.0f;
        params.maxSpeed = 3.5f;
        params.collisionQueryRange = 0.5f * 12;
        params.pathOptimizationRange = 0.5f * 30;
        params.separationWeight = 2.0f;
        params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                             DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        agents.assign(kAgents, -1);
        reset();
    }
    ~DirectCrowd() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }
    void request(int i, const glm::vec3& target) {
        const float extents[3] = {1, 2, 1};
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(&target.x, extents, crowd->getFilter(0), &ref, nearest);
        crowd->requestMoveTarget(agents[i], ref, nearest);
    }
    void reset() {
        for (int i = 0; i < kAgents; ++i) {
            if (agents[i] >= 0) crowd->removeAgent(agents[i]);
            agents[i] = crowd->addAgent(&plan.starts[i].x, &params);
            request(i, plan.goals[i]);
        }
    }
    void chase(int step) {
        for (int i = 0; i < kAgents; ++i) request(i, plan.chased(i, step));
    }
    void step() {
        crowd->update(kStep, nullptr);
        for (int i = 0; i < kAgents; ++i) {
            const float* p = crowd->getAgent(agents[i])->npos;
            positions[i] = {p[0], p[1], p[2]};
        }
    }
};

template <class Crowd, bool Chase>
void BM_CrowdStep(benchmark::State& state) {
    auto crowd = std::make_unique<Crowd>();
    int step = 0;
    for (auto _ : state) {
        if (step == kStepsPerRun) {
            state.PauseTiming();
            crowd->reset();
            step = 0;
            state.ResumeTiming();
        }
        if constexpr (Chase) crowd->chase(step);
        crowd->step();
        ++step;
        benchmark::DoNotOptimize(crowd->positions.data());
    }
    state.SetItemsProcessed(state.iterations() * kAgents);
}

BENCHMARK(BM_CrowdStep<FacadeCrowd, false>)->Name("crossing/nav_world");
BENCHMARK(BM_CrowdStep<DirectCrowd, false>)->Name("crossing/detour_crowd");
BENCHMARK(BM_CrowdStep<FacadeCrowd, true>)->Name("chasing/nav_world");
BENCHMARK(BM_CrowdStep<DirectCrowd, true>)->Name("chasing/detour_crowd");

}  // namespace
