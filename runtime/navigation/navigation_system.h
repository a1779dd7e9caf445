#pragma once
// The navigation system of the runtime.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/navigation.h"
#include "engine/physics.h"
#include "runtime/navigation/backend/nav_world.h"
#include "runtime/navigation/nav_disk_cache.h"
#include "runtime/services.h"
#include "runtime/slot_pool.h"

namespace engine {

// What the system keeps of an agent in its crowd.
struct AgentRecord {
    backend::nav::AgentHandle handle;
    uint64_t version = 0;  // of its transform when the crowd last placed it
    backend::nav::AgentParams params;
};

// Builds the navigation mesh when a scene loads and moves the NavMeshAgent objects after the
// updates, through the navigation world, which knows no scene objects.
class NavigationSystem {
public:
    // `cache_dir` keeps built meshes between runs; empty: none.
    NavigationSystem(ObjectTable& objects, const Settings& settings, const std::string& cache_dir);
    ~NavigationSystem();
    void scene_loaded();
    void advance(float dt);

    void add(NavMeshAgent& a);
    void remove(NavMeshAgent& a);
    backend::nav::NavWorld& world() { return *world_; }
    // The agents in the crowd, in the order they joined.
    const std::vector<NavMeshAgent*>& agents() const { return agents_; }
    // A component's record while it is in the crowd, else null; valid until the next join.
    AgentRecord* record(const NavMeshAgent& a) { return records_.find(a.record_); }
    backend::nav::AgentHandle handle_of(const NavMeshAgent& a) const {
        return records_.read(a.record_, backend::nav::AgentHandle{}, &AgentRecord::handle);
    }

private:
    // The crowd's size from the "CrowdCap" setting; "CrowdFocus" names the tags of the objects
    // near which avoidance stays at full quality in a large crowd.
    backend::nav::WorldSettings crowd_settings() const;
    void update_focus();
    void join(NavMeshAgent& a);
    void drop(NavMeshAgent& a);
    static void add_triangles(const Collider& c, std::vector<glm::vec3>& v, std::vector<uint32_t>& ix);

    ObjectTable& objects_;
    const Settings& settings_;
    std::unique_ptr<backend::nav::NavWorld> world_;
    NavDiskCache disk_;                  // a level seen by an earlier run loads its mesh
    backend::nav::NavMeshCache meshes_;  // a level loaded again reuses its mesh
    SlotPool<AgentRecord, RecordId<NavMeshAgent>> records_;
    std::vector<NavMeshAgent*> agents_;  // in the order they joined
};

}  // namespace engine
