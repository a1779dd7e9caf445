// Any bytes may be the packed tile behind a navigation-mesh cache file's seal (a file of another
// build, a seal that leaked): the check before Detour must refuse what Detour cannot take, and a
// tile it lets through must load and carry agents, queries and paths without a fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/navigation/backend/nav_mesh.h"
#include "runtime/navigation/backend/nav_world.h"

namespace bn = engine::backend::nav;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bn::NavMesh mesh = bn::NavMesh::from_packed(std::vector<unsigned char>(data, data + size), 1);
    if (mesh.empty()) {
        if (mesh.message().empty()) __builtin_trap();
        return 0;
    }
    bn::NavWorld world(std::move(mesh));
    glm::vec3 on_mesh;
    for (const glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(5, 0, 5), glm::vec3(-8, 1, 3)}) world.sample_position(p, 50.0f, on_mesh);
    const auto agent = world.add_agent(1, glm::vec3(0, 0, 0));
    world.set_destination(agent, glm::vec3(6, 0, -4));
    for (int i = 0; i < 20; ++i) world.update(0.05f);
    world.path_corners(agent);
    bn::mesh_triangles(world.mesh());
    return 0;
}
