// The world: construction, gravity, the layer matrix, pair rules and the step.
#include "runtime/physics/backend/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <cmath>

#include "runtime/physics/backend/bullet_math.h"
#include "runtime/physics/backend/world_state.h"

namespace engine::backend::physics {
namespace {

// Bullet asks this for every pair of shapes inside compounds, which the broadphase filter
// cannot tell apart. Shapes of other worlds, or of plain Bullet users, always pair.
bool child_shapes_collide(const btCollisionShape* a, const btCollisionShape* b) {
    auto* state = static_cast<const WorldState*>(a->getUserPointer());
    if (state == nullptr || state != b->getUserPointer()) return true;
    return state->layers_collide(a->getUserIndex2(), b->getUserIndex2());
}

// What the pair filter needs to know about one broadphase object. A body of no_slot means static,
// and layers is a mask because one body can carry solids on several layers.
struct Side {
    uint32_t body = no_slot;
    bool dynamic = false;
    bool trigger = false;
    LayerMask layers = 0;
};

Side side_of(const WorldState& s, const btCollisionObject* object) {
    uint32_t slot = static_cast<uint32_t>(object->getUserIndex());
    if (object->getUserIndex2() == body_object) {
        const BodyRecord& b = s.bodies[slot];
        return {slot, b.type == BodyType::Dynamic, false, b.layers};
    }
    const ColliderRecord& c = s.colliders[slot];
    // A trigger has its own object but takes its body's slot and type, so the filter can tell that
    // it belongs to that body.
    bool dynamic = c.body != no_slot && s.bodies[c.body].type == BodyType::Dynamic;
    return {c.body, dynamic, c.trigger, layer_bit(c.layer)};
}

}  // namespace

bool finite(float x) { return std::isfinite(x); }
bool finite(const glm::vec3& v) { return finite(v.x) && finite(v.y) && finite(v.z); }

// Scales the quaternion to length 1, so one with only w = 2 becomes the identity. Near-zero
// lengths have no usable direction and are refused. The length is checked again because finite
// components as large as 1e30 overflow when squared.
std::optional<glm::quat> unit_rotation(const glm::quat& q) {
    if (!finite(q.x) || !finite(q.y) || !finite(q.z) || !finite(q.w)) return std::nullopt;
    float len = glm::length(q);
    if (!(len > 1.0e-6f) || !finite(len)) return std::nullopt;
    return q / len;
}

// Runs once per pair of objects, before any contact work. The third test lets triggers through, so
// a kinematic body can still meet a static trigger. For bodies with mixed layers the last test is
// coarse: one matching pair of layers is enough, and child_shapes_collide then decides shape by
// shape.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    Side sa = side_of(state, static_cast<const btCollisionObject*>(a->m_clientObject));
    Side sb = side_of(state, static_cast<const btCollisionObject*>(b->m_clientObject));
    if (sa.body == no_slot && sb.body == no_slot) return false;                  // static meets static
    if (sa.body == sb.body) return false;                                        // parts of one body
    if (!sa.trigger && !sb.trigger && !sa.dynamic && !sb.dynamic) return false;  // contacts need a dynamic body
    return state.any_layers_collide(sa.layers, sb.layers);
}

// Bullet's default pools hold 4,096 contact manifolds and 4,096 pair algorithms, all touched
// when the world is made (megabytes, a millisecond of page faults per world); a level has far
// fewer, and past its pool Bullet allocates each one on its own.
btDefaultCollisionConstructionInfo WorldState::pool_sizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

WorldState::WorldState() {
    layer_matrix.fill(all_layers);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders never move by themselves; whatever moves one updates its bounds.
    world.setForceUpdateAllAabbs(false);
    // These callbacks are globals in Bullet, shared by all worlds in the process, which is why the
    // function finds its world through the shapes.
    gCompoundChildShapePairCallback = &child_shapes_collide;
    gCompoundCompoundChildShapePairCallback = &child_shapes_collide;
}

// Checks the matrix row of each layer in a against the whole of b. With a = 0b101, rows 0 and 2
// are looked at.
bool WorldState::any_layers_collide(LayerMask a, LayerMask b) const {
    for (int layer = 0; layer < layer_count; ++layer)
        if (((a >> layer) & 1u) && (layer_matrix[layer] & b)) return true;
    return false;
}

btTransform WorldState::world_transform(const ColliderRecord& c) const {
    return c.body == no_slot ? c.local : bodies[c.body].rigid->getWorldTransform() * c.local;
}

// Turns what Bullet reports in a contact into a collider slot. Without a compound the child index
// means nothing and the body's only child is the answer; an index outside the list gives no_slot.
uint32_t WorldState::collider_at(const btCollisionObject* object, int child_index) const {
    uint32_t slot = static_cast<uint32_t>(object->getUserIndex());
    if (object->getUserIndex2() == collider_object) return slot;
    const BodyRecord& b = bodies[slot];
    if (!b.uses_compound()) return b.children.empty() ? no_slot : b.children[0];
    return child_index >= 0 && static_cast<size_t>(child_index) < b.children.size() ? b.children[child_index] : no_slot;
}

// Setters look records up here, so that a step in progress and a stale id both give null and are
// refused alike.
BodyRecord* WorldState::body_to_change(BodyId id) { return stepping ? nullptr : bodies.find(id); }

ColliderRecord* WorldState::collider_to_change(ColliderId id) { return stepping ? nullptr : colliders.find(id); }

// step leaves the bounds stale, so the first query after it pays for the update and later ones do
// not.
void WorldState::refresh_bounds() {
    if (!bounds_stale) return;
    world.updateAabbs();
    bounds_stale = false;
}

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<WorldState>()) {}
PhysicsWorld::~PhysicsWorld() = default;

glm::vec3 PhysicsWorld::gravity() const { return to_glm(state_->world.getGravity()); }

bool PhysicsWorld::set_gravity(const glm::vec3& g) {
    WorldState& s = *state_;
    if (s.stepping || !finite(g)) return false;
    s.world.setGravity(bt(g));
    // Bullet's own pass skips sleeping and disabled bodies.
    s.bodies.for_each([&](BodyId, BodyRecord& b) {
        s.apply_gravity(b);
        if (b.gravity) b.rigid->activate();
    });
    return true;
}

bool PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
    WorldState& s = *state_;
    if (s.stepping || a < 0 || a >= layer_count || b < 0 || b >= layer_count) return false;
    if (s.layers_collide(a, b) == collide) return true;
    // Flipping the bit is right only because the test above found that the value differs. The
    // matrix stays symmetric, and on the diagonal a second flip would undo the first.
    s.layer_matrix[a] ^= layer_bit(b);
    if (a != b) s.layer_matrix[b] ^= layer_bit(a);
    s.refilter_all();
    return true;
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    return a >= 0 && a < layer_count && b >= 0 && b < layer_count && state_->layers_collide(a, b);
}

// Applies queued moves, records each body's state, runs Bullet, then applies drag and collects
// events. The stepping flag is up throughout, so changes through the setters are refused
// meanwhile.
bool PhysicsWorld::step(float dt) {
    WorldState& s = *state_;
    if (s.stepping || !finite(dt) || dt <= 0.0f) return false;
    s.stepping = true;
    // A kinematic body gets only its world transform, so Bullet derives the velocity of the
    // move from the transform it had; a dynamic one is simply placed.
    for (uint32_t slot : s.moving) {
        BodyRecord& b = s.bodies[slot];
        // The slot may have lost its body or its target since it was queued. A slot queued twice
        // moves once, as the target is cleared after use.
        if (!b.rigid || !b.move_target) continue;
        b.rigid->setWorldTransform(*b.move_target);
        if (b.type == BodyType::Dynamic) b.rigid->setInterpolationWorldTransform(*b.move_target);
        b.move_target.reset();
        b.rigid->activate(true);
        s.sync_triggers(b);
    }
    s.moving.clear();
    s.bodies.for_each([](BodyId, BodyRecord& b) {
        // Saved now because the solver changes velocities on impact, while collision events report
        // the speeds from before the step.
        b.velocity_before_step = b.rigid->getLinearVelocity();
        b.awake_before_step = b.rigid->isActive();
    });

    // Zero substeps makes Bullet advance by exactly dt instead of splitting it into fixed steps.
    s.world.stepSimulation(dt, 0);

    s.bodies.for_each([&](BodyId, BodyRecord& b) {
        // Both ends count: a body that fell asleep during the step and one that was woken in it
        // may each have moved.
        b.moved_last_step = b.enabled && (b.awake_before_step || b.rigid->isActive());
        if (!b.moved_last_step) return;  // slept through the step
        s.sync_triggers(b);
        // Drag here rather than as Bullet's damping, whose (1 - d)^dt cannot hold strong drag
        // in a float.
        if (b.type == BodyType::Dynamic && b.rigid->isActive()) {
            // Dividing can slow a body but never reverse it, however strong the drag. With dt 0.02
            // and drag 5, a speed of 11 is divided by 1.1 and becomes 10.
            b.rigid->setLinearVelocity(b.rigid->getLinearVelocity() / (1.0f + dt * b.drag));
            b.rigid->setAngularVelocity(b.rigid->getAngularVelocity() / (1.0f + dt * b.angular_drag));
        }
    });
    s.bounds_stale = true;
    s.collect_events();
    s.stepping = false;
    return true;
}

const StepEvents& PhysicsWorld::events() const { return state_->events; }

}  // namespace engine::backend::physics
