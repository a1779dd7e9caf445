// NavMeshAgent components on the Detour crowd. The mesh is built when a scene loads from the
// solid colliders of objects marked static; agents move their objects after the updates.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include <glm/gtx/quaternion.hpp>

#include "engine/log.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "runtime/navigation/backend/nav_world.h"
#include "runtime/navigation/navigation_system.h"
#include "runtime/services.h"
#include "runtime/slot_pool.h"
#include "runtime/user_ids.h"

namespace bn = engine::backend::nav;

namespace engine {
namespace {

// Outward-facing triangles of a unit cube, corners numbered by bits x=1, y=2, z=4.
constexpr uint32_t cube_indices[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};

}  // namespace

// Meshes come through two layers: scene_loaded asks meshes_, whose callback passes the request to
// disk_, which loads a file or builds. The callback captures this, so the system must stay at one
// address for as long as it lives.
NavigationSystem::NavigationSystem(ObjectTable& objects, const Settings& settings, const std::string& cache_dir)
    : objects_(objects),
      settings_(settings),
      disk_(cache_dir),
      meshes_(4, [this](const bn::TriangleSoup& soup, const bn::BuildSettings& settings) { return disk_.get(soup, settings); }) {
    // A world with an empty mesh stands in until the first scene_loaded, so agents enabled earlier
    // can join and world() has something to refer to.
    world_ = std::make_unique<bn::NavWorld>(bn::NavMesh{});
}
NavigationSystem::~NavigationSystem() = default;

// Gathers the triangles of static colliders, gets their mesh and moves each agent into a new
// world. The geometry is read only here, so a static collider enabled or moved later leaves the
// mesh as it is until the next call.
void NavigationSystem::scene_loaded() {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;
    for (Component* c : objects_.live_components()) {
        auto* col = c->as<Collider>();
        if (!col || col->is_trigger() || !col->is_active_and_enabled() || !col->game_object().is_static()) continue;
        add_triangles(*col, vertices, indices);
    }
    bn::NavMesh mesh;
    // With no triangles the mesh stays empty and nothing is logged; a level without walkable
    // ground is not warned about either.
    if (!indices.empty()) {
        mesh = meshes_.get({vertices, indices});
        if (mesh.empty() && mesh.status() != bn::BuildStatus::no_walkable_surface)
            log::warning("navigation mesh of " + objects_.active_scene_name() + " not built: " + mesh.message());
    }
    // The handles belong to the old world, so they are given back before it is replaced. drop
    // leaves agents_ alone, which keeps this loop valid and the order for joining again. Only
    // position and parameters go into the new world; destinations and velocities do not.
    for (NavMeshAgent* a : agents_) drop(*a);
    world_ = std::make_unique<bn::NavWorld>(std::move(mesh), crowd_settings());
    for (NavMeshAgent* a : agents_) join(*a);
}

bn::WorldSettings NavigationSystem::crowd_settings() const {
    bn::WorldSettings s;
    const std::string cap = settings_.setting("CrowdCap");
    if (cap.empty()) return s;
    char* end = nullptr;
    const long n = std::strtol(cap.c_str(), &end, 10);
    // The whole text must be one number: "64" passes, "1e3" stops at the e and is refused, and a
    // value too large for long comes back as LONG_MAX, which the upper limit refuses. A refused
    // value keeps the default.
    if (end == cap.c_str() || *end != '\0' || n < 1 || n > 100000)
        log::warn_once("setting CrowdCap '" + cap + "' is not a number of agents from 1 to 100000; the crowd holds " +
                       std::to_string(s.max_agents));
    else
        s.max_agents = static_cast<int>(n);
    return s;
}

// Tags are separated by white space and each adds at most one object; a tag that finds none is
// skipped. The new list replaces the former one even when it is empty.
void NavigationSystem::update_focus() {
    std::vector<glm::vec3> focus;
    std::istringstream tags(settings_.setting("CrowdFocus"));
    for (std::string tag; tags >> tag;)
        if (GameObject* o = objects_.find_with_tag(tag)) focus.push_back(o->transform().position());
    world_->set_focus(std::move(focus));
}

// Runs in three steps: changes made by the game go into the crowd, the crowd moves, and the
// results go back to the transforms. The record pointers need no null check because join adds a
// record even for an agent the crowd had no room for.
void NavigationSystem::advance(float dt) {
    for (NavMeshAgent* a : agents_) {
        AgentRecord* r = record(*a);
        // A version other than the recorded one means that something besides this system moved the
        // transform. An agent off the mesh does not get its version recorded below, so its warp is
        // tried again at each advance.
        if (a->transform().version() != r->version) world_->warp(r->handle, a->transform().position());
        const bn::AgentParams p{a->speed, a->acceleration, a->stopping_distance, a->radius, a->height};
        if (!(p == r->params)) {
            world_->set_params(r->handle, p);
            r->params = p;
        }
    }
    // With dt at 0 the crowd stands still, but the loop below still writes positions, so an agent
    // warped above is placed where the crowd put it.
    if (dt > 0) {
        if (world_->agent_count() > world_->settings().cheap_avoidance_after) update_focus();
        world_->update(dt);
    }
    for (NavMeshAgent* a : agents_) {
        AgentRecord* r = record(*a);
        if (!world_->on_mesh(r->handle)) continue;
        Transform& t = a->transform();
        const float moved = dt > 0 ? world_->last_step(r->handle) : 0.0f;
        // A far agent of a large crowd waiting for its turn stays put, unless the game moved it.
        if (dt > 0 && moved == 0 && t.version() == r->version) continue;
        t.set_position(world_->position(r->handle));
        const glm::vec3 v = world_->velocity(r->handle);
        // Below 0.05 the horizontal direction means little, and at zero it could not be
        // normalized. The y part is dropped so that agents stay upright on slopes.
        if (a->update_rotation && moved > 0 && glm::length(glm::vec2(v.x, v.z)) > 0.05f) {
            const glm::quat want = glm::quatLookAtLH(glm::normalize(glm::vec3(v.x, 0, v.z)), glm::vec3(0, 1, 0));
            const float angle = glm::degrees(glm::angle(glm::inverse(t.rotation()) * want));
            // Uses the time this agent was stepped by, not dt. At 120 degrees per second and 0.05
            // s the step is 6 degrees; with 90 left to turn, slerp goes 6/90 of the way. An angle
            // within the step takes the wanted rotation outright, which also avoids dividing by a
            // zero angle.
            const float step = a->angular_speed * moved;
            t.set_rotation(angle <= step ? want : glm::slerp(t.rotation(), want, step / angle));
        }
        // Read after both writes above, or the next advance would take them for a move by the game
        // and warp the agent.
        r->version = t.version();
    }
}

void NavigationSystem::add(NavMeshAgent& a) {
    agents_.push_back(&a);
    join(a);
}
void NavigationSystem::remove(NavMeshAgent& a) {
    drop(a);
    std::erase(agents_, &a);
}

// The record is kept even when the handle is empty. Such an agent is not tried again when room
// appears, only when it is enabled anew or a scene loads.
void NavigationSystem::join(NavMeshAgent& a) {
    AgentRecord r;
    r.params = {a.speed, a.acceleration, a.stopping_distance, a.radius, a.height};
    r.handle = world_->add_agent(user_id_of(a), a.transform().position(), r.params);
    if (!r.handle && world_->agent_count() >= world_->settings().max_agents)
        log::warn_once("the crowd is full (" + std::to_string(world_->agent_count()) +
                       " agents, the CrowdCap setting): agents added now, " + a.game_object().path() +
                       " first, stand still");
    r.version = a.transform().version();
    a.record_ = records_.add(r);
}
// Does nothing for an agent without a record, so removing one twice, as on_disable followed by
// on_destroy does, is harmless.
void NavigationSystem::drop(NavMeshAgent& a) {
    if (AgentRecord* r = record(a)) {
        world_->remove_agent(r->handle);
        records_.remove(a.record_);
        a.record_ = {};
    }
}

void NavigationSystem::add_triangles(const Collider& c, std::vector<glm::vec3>& v, std::vector<uint32_t>& ix) {
    const Transform& t = c.transform();
    // Indices count from the collider's own first vertex: with 8 vertices already there, corner 3
    // becomes index 11.
    const auto base = static_cast<uint32_t>(v.size());
    switch (c.shape) {
        case ColliderShape::Box:
        case ColliderShape::Sphere:
        case ColliderShape::Capsule: {
            // Spheres and capsules enter the mesh as their bounding boxes. A capsule of radius 0.5
            // and height 2 along y (direction 1) has half sizes 0.5, 1, 0.5.
            glm::vec3 half = c.size * 0.5f;
            if (c.shape != ColliderShape::Box) half = glm::vec3(c.radius);
            if (c.shape == ColliderShape::Capsule) half[std::clamp(c.direction, 0, 2)] = c.height * 0.5f;
            for (int i = 0; i < 8; ++i)
                v.push_back(t.transform_point(c.center + glm::vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                                                  i & 4 ? half.z : -half.z)));
            for (uint32_t i : cube_indices) ix.push_back(base + i);
            break;
        }
        // A square of 200 by 200 local units at y = 0, wound so that its normals point to +y.
        case ColliderShape::Plane: {
            constexpr float h = 100.0f;
            for (glm::vec3 p : {glm::vec3(-h, 0, -h), glm::vec3(h, 0, -h), glm::vec3(-h, 0, h), glm::vec3(h, 0, h)})
                v.push_back(t.transform_point(p));
            for (uint32_t i : {0u, 2u, 1u, 1u, 2u, 3u}) ix.push_back(base + i);
            break;
        }
        case ColliderShape::Mesh:
            if (!c.mesh) break;
            for (auto& p : c.mesh->vertices) v.push_back(t.transform_point(p));
            for (uint32_t i : c.mesh->indices) ix.push_back(base + i);
            break;
    }
}


namespace {

NavigationSystem* system_or_null() {
    Services* s = services_or_null();
    return s ? &s->navigation : nullptr;
}

// Neither helper checks for null: callers must have tested record_ first, which join alone sets.
bn::NavWorld& world() { return system_or_null()->world(); }
bn::AgentHandle agent_of(const NavMeshAgent& a) { return system_or_null()->handle_of(a); }

}  // namespace

NavMeshAgent::NavMeshAgent() = default;
NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::on_enable() {
    if (auto* s = system_or_null()) s->add(*this);
}
void NavMeshAgent::on_disable() {
    if (auto* s = system_or_null()) s->remove(*this);
}
void NavMeshAgent::on_destroy() { on_disable(); }

bool NavMeshAgent::set_destination(const glm::vec3& target) {
    if (!record_) return false;
    // A NaN or infinite target is refused before it reaches the crowd, and the former destination
    // stays.
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
        services().objects.refuse_non_finite(*this, "destination");
        return false;
    }
    return world().set_destination(agent_of(*this), target);
}
glm::vec3 NavMeshAgent::destination() const { return record_ ? world().destination(agent_of(*this)) : transform().position(); }
bool NavMeshAgent::is_stopped() const { return record_ && world().stopped(agent_of(*this)); }
void NavMeshAgent::set_stopped(bool stopped) {
    if (record_) world().set_stopped(agent_of(*this), stopped);
}
glm::vec3 NavMeshAgent::velocity() const { return record_ ? world().velocity(agent_of(*this)) : glm::vec3(0.0f); }
void NavMeshAgent::set_velocity(const glm::vec3& v) {
    if (!record_) return;
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return services().objects.refuse_non_finite(*this, "velocity");
    world().set_velocity(agent_of(*this), v);
}
float NavMeshAgent::remaining_distance() const {
    // Infinity outside the crowd keeps a test such as "remaining distance below the stopping
    // distance" from passing.
    return record_ ? world().remaining_distance(agent_of(*this)) : std::numeric_limits<float>::infinity();
}
bool NavMeshAgent::has_path() const { return record_ && world().has_path(agent_of(*this)); }
bool NavMeshAgent::is_on_nav_mesh() const { return record_ && world().on_mesh(agent_of(*this)); }
bool NavMeshAgent::warp(const glm::vec3& position) {
    if (!record_) return false;
    const bool ok = world().warp(agent_of(*this), position);
    // The transform takes the crowd's position, which may differ from the one asked for, whether
    // or not the warp succeeded. Recording the version then keeps the next advance from warping
    // again.
    transform().set_position(world().position(agent_of(*this)));
    system_or_null()->record(*this)->version = transform().version();
    return ok;
}

// These fields can change at any time: advance compares the crowd's parameters with the recorded
// ones and reads angular_speed and update_rotation directly.
void NavMeshAgent::reflect(TypeBuilder<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angular_speed", &NavMeshAgent::angular_speed)
        .field("stopping_distance", &NavMeshAgent::stopping_distance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("update_rotation", &NavMeshAgent::update_rotation);
}
BRAWL_COMPONENT(NavMeshAgent)

namespace navigation {
// Without a running system the result is false and out is left untouched.
bool sample_position(const glm::vec3& p, float max_distance, glm::vec3& out) {
    auto* s = system_or_null();
    return s && s->world().sample_position(p, max_distance, out);
}
bool has_mesh() {
    auto* s = system_or_null();
    return s && s->world().has_mesh();
}
}  // namespace navigation

}  // namespace engine
