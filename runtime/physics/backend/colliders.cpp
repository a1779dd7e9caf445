// Colliders: their Bullet shapes, where they sit in the world, bounds and nearest points.
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <limits>

#include "runtime/physics/backend/bullet_math.h"
#include "runtime/physics/backend/world_state.h"

namespace engine::backend::physics {
namespace {

// Refuses whatever build_shape could not turn into whole triangles: 7 indices fail because 7 % 3
// is 1, and an empty list fails too.
bool valid_mesh(const ShapeDef& def) {
    if (def.indices.empty() || def.indices.size() % 3 != 0) return false;
    // Bullet is given the vertex count as an int, so a larger count would not survive the cast in
    // build_shape.
    if (def.vertices.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
    if (!std::all_of(def.vertices.begin(), def.vertices.end(), [](const glm::vec3& v) { return finite(v); }))
        return false;
    // As the index list is not empty, this also proves there is at least one vertex, which
    // build_shape needs when it takes the address of vertices[0].
    return std::all_of(def.indices.begin(), def.indices.end(), [&](uint32_t i) { return i < def.vertices.size(); });
}

// Only the fields that the type uses are checked. A box with zero extents and a capsule of zero
// height pass, a zero radius does not. A type outside the enum falls through to false, so the
// switch in build_shape always finds a case for a shape that passed here.
bool valid_shape(const ShapeDef& def) {
    int axis = static_cast<int>(def.axis);
    switch (def.type) {
        case ShapeType::Box:
            return finite(def.half_extents) && glm::all(glm::greaterThanEqual(def.half_extents, glm::vec3(0.0f)));
        case ShapeType::Sphere:
            return finite(def.radius) && def.radius > 0.0f;
        case ShapeType::Capsule:
            return finite(def.radius) && def.radius > 0.0f && finite(def.height) && def.height >= 0.0f && axis >= 0 &&
                   axis <= 2;
        case ShapeType::Plane:
            return true;
        case ShapeType::Mesh:
            return valid_mesh(def);
    }
    return false;
}

// create_collider and set_shape both ask this, to keep planes and meshes off bodies.
bool static_only(ShapeType type) { return type == ShapeType::Plane || type == ShapeType::Mesh; }

// Bullet measures a capsule's height between the centres of its caps, not tip to tip, so the core
// is twice half_length: 0.5 gives 1.0, and a radius of 0.5 then makes the whole capsule 2.0 long.
std::unique_ptr<btCollisionShape> capsule_shape(const Geometry& g) {
    float core = 2.0f * g.half_length;
    switch (g.axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(g.radius, core);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(g.radius, core);
        default:
            return std::make_unique<btCapsuleShape>(g.radius, core);
    }
}

// Replaces the record's geometry, shape and mesh data together. Bullet objects hold plain pointers
// to a shape, so an existing collider must go through take_out first and through place afterwards.
// The definition must already have passed valid_shape, and c.layer must be set, since it is copied
// into the shape below.
void build_shape(WorldState& s, uint32_t slot, const ShapeDef& def) {
    ColliderRecord& c = s.colliders[slot];
    c.geometry = make_geometry(def);
    c.mesh.reset();
    switch (def.type) {
        case ShapeType::Box:
            c.shape = std::make_unique<btBoxShape>(bt(def.half_extents));
            break;
        case ShapeType::Sphere:
            c.shape = std::make_unique<btSphereShape>(def.radius);
            break;
        case ShapeType::Capsule:
            c.shape = capsule_shape(c.geometry);
            break;
        case ShapeType::Plane:
            c.shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.0f);
            break;
        case ShapeType::Mesh: {
            auto mesh = std::make_unique<MeshData>();
            mesh->vertices.assign(def.vertices.begin(), def.vertices.end());
            mesh->indices.assign(def.indices.begin(), def.indices.end());
            // Bullet keeps pointers to these arrays and does not copy them, so they live in the
            // heap-allocated MeshData that the record owns. Moving the unique_ptr later leaves
            // their addresses unchanged. With 6 indices this describes 2 triangles.
            mesh->triangles = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(mesh->vertices.size()), &mesh->vertices[0].x, static_cast<int>(sizeof(glm::vec3)));
            auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh->triangles.get(), true);
            // A plain pointer, good only as long as c.shape owns the shape. It is taken before the
            // move, which empties the local pointer.
            c.geometry.mesh = shape.get();
            c.shape = std::move(shape);
            c.mesh = std::move(mesh);
            break;
        }
    }
    // child_shapes_collide gets only the shapes, so the owning world and the layer travel on the
    // shape itself. The layer is a copy, which set_layer has to keep in step.
    c.shape->setUserPointer(&s);
    c.shape->setUserIndex(static_cast<int>(slot));
    c.shape->setUserIndex2(c.layer);
}

}  // namespace

// Puts a collider into Bullet according to its record, and is the counterpart of take_out. One
// that needs no object of its own becomes part of its body's shape through rebuild_body; any other
// gets a collision object, which is reused on later calls. Run take_out first: the object may be
// freed here, and must not be in the world when that happens.
void WorldState::place(uint32_t slot) {
    ColliderRecord& c = colliders[slot];
    if (!c.needs_object()) {
        c.object.reset();
        rebuild_body(c.body);
        return;
    }
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        // Bodies and colliders have separate slots, so the second index says which pool the first
        // one refers to. side_of, collider_at and for_each_part depend on it.
        c.object->setUserIndex(static_cast<int>(slot));
        c.object->setUserIndex2(collider_object);
    }
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    // A collider attached to a body follows that body, so to Bullet it is an object moved from
    // outside; one without a body is static.
    int flags = c.body == no_slot ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // Pairs are looked at while either side is awake. A static solid sleeps like Bullet's own
    // static bodies; triggers stay awake, so a body resting inside one still gets found.
    o.forceActivationState(c.body != no_slot ? DISABLE_DEACTIVATION : c.trigger ? ACTIVE_TAG : ISLAND_SLEEPING);
    o.setWorldTransform(world_transform(c));
    // A collider that is out of the world keeps its configured object, ready for a later place.
    if (in_world(c)) {
        world.addCollisionObject(&o);
        c.object_in_world = true;
    }
}

// Reads the record to see how the collider was placed, so it must run before the trigger flag or
// shape changes. An attached solid has no object to remove; its body's shape is rebuilt instead.
void WorldState::take_out(uint32_t slot) {
    ColliderRecord& c = colliders[slot];
    if (c.object_in_world) world.removeCollisionObject(c.object.get());
    c.object_in_world = false;
    if (c.body != no_slot && !c.trigger) rebuild_body(c.body, slot);
}

// Bullet consults the overlap filter when a pair is created, not for pairs it already has.
// Removing and adding every object again drops the old pairs and sends each new one through
// PairFilter. Objects that are not in the world are skipped, as adding them would bring them in.
void WorldState::refilter_all() {
    bodies.for_each([&](BodyId, BodyRecord& b) {
        if (!b.enabled) return;
        world.removeRigidBody(b.rigid.get());
        world.addRigidBody(b.rigid.get());
    });
    colliders.for_each([&](ColliderId, ColliderRecord& c) {
        if (!c.object_in_world) return;
        world.removeCollisionObject(c.object.get());
        world.addCollisionObject(c.object.get());
    });
}

// Drops the remembered pairs that involve this collider, whichever side it is on. Pairs are keyed
// by serial because a slot can be taken over by another collider.
void WorldState::forget_pairs(uint64_t serial) {
    auto names = [serial](const TouchingPair& p) { return p.key.lo == serial || p.key.hi == serial; };
    std::erase_if(contacts, names);
    std::erase_if(overlaps, names);
}

ColliderId PhysicsWorld::create_collider(const ColliderDef& def, BodyId body) {
    WorldState& s = *state_;
    std::optional<glm::quat> rotation = unit_rotation(def.pose.rotation);
    // Everything is checked before a slot is taken, so a refusal returns a null id and leaves the
    // world as it was.
    if (s.stepping || !rotation || !finite(def.pose.position) || !valid_shape(def.shape) || def.layer < 0 ||
        def.layer >= layer_count)
        return {};
    uint32_t owner = no_slot;
    // Only a null handle means a static collider. A handle that names no living body is refused,
    // not treated as static.
    if (!body.is_null()) {
        owner = s.body_slot(body);
        if (owner == no_slot || static_only(def.shape.type)) return {};
    }
    const ColliderId id = s.colliders.add();
    const uint32_t slot = s.collider_slot(id);
    ColliderRecord& c = s.colliders[slot];
    c.user_id = def.user_id;
    // Serials rise with each creation, so comparing two of them tells which collider is older,
    // which slot numbers cannot.
    c.serial = s.next_serial++;
    c.local = btTransform(bt(*rotation), bt(def.pose.position));
    c.body = owner;
    c.layer = def.layer;
    c.trigger = def.trigger;
    c.enabled = def.enabled;
    build_shape(s, slot, def.shape);
    if (owner != no_slot) s.bodies[owner].colliders.push_back(slot);
    s.place(slot);
    return id;
}

// The order matters: the collider leaves Bullet, its pairs and its body's list before the record
// goes, because removing the record frees the shape and object that Bullet would otherwise still
// point to.
bool PhysicsWorld::destroy_collider(ColliderId id) {
    WorldState& s = *state_;
    ColliderRecord* c = s.collider_to_change(id);
    if (!c) return false;
    const uint32_t slot = s.collider_slot(id);
    const uint64_t serial = c->serial;
    const uint32_t body = c->body;
    s.take_out(slot);
    s.forget_pairs(serial);
    if (body != no_slot) std::erase(s.bodies[body].colliders, slot);
    s.colliders.remove(id);
    return true;
}

bool PhysicsWorld::is_valid(ColliderId id) const { return state_->colliders.contains(id); }

uint64_t PhysicsWorld::user_id(ColliderId id) const { return state_->colliders.read(id, 0, &ColliderRecord::user_id); }

BodyId PhysicsWorld::collider_body(ColliderId id) const {
    const WorldState& s = *state_;
    return s.colliders.read(id, BodyId{}, [&](const ColliderRecord& c) { return s.body_id(c.body); });
}

// The new shape is checked before take_out, so a refused one leaves the collider in place. The old
// shape has to be out of Bullet before build_shape destroys it.
bool PhysicsWorld::set_shape(ColliderId id, const ShapeDef& shape) {
    WorldState& s = *state_;
    ColliderRecord* c = s.collider_to_change(id);
    if (!c || !valid_shape(shape) || (c->body != no_slot && static_only(shape.type))) return false;
    uint32_t slot = s.collider_slot(id);
    s.take_out(slot);
    build_shape(s, slot, shape);
    s.place(slot);
    return true;
}

Pose PhysicsWorld::collider_pose(ColliderId id) const {
    return state_->colliders.read(id, Pose{}, [](const ColliderRecord& c) { return to_pose(c.local); });
}

bool PhysicsWorld::set_collider_pose(ColliderId id, const Pose& pose) {
    WorldState& s = *state_;
    ColliderRecord* c = s.collider_to_change(id);
    std::optional<glm::quat> rotation = unit_rotation(pose.rotation);
    if (!c || !rotation || !finite(pose.position)) return false;
    c->local = btTransform(bt(*rotation), bt(pose.position));
    // A collider with its own object only needs that object moved. Its bounds are updated at once,
    // since Bullet does not refresh those of a resting static object by itself.
    if (c->needs_object()) {
        c->object->setWorldTransform(s.world_transform(*c));
        if (c->object_in_world) s.world.updateSingleAabb(c->object.get());
        return true;
    }
    // A disabled solid is not in its body's shape, so storing the pose is enough; place picks it
    // up when the collider is enabled.
    if (!c->enabled) return true;
    BodyRecord& b = s.bodies[c->body];
    // A child's position in this list is also its index in the compound: with children 7, 3, 9,
    // slot 3 is child 1. A body without a compound, or a slot missing from the list, needs a full
    // rebuild.
    auto child = std::find(b.children.begin(), b.children.end(), s.collider_slot(id));
    if (!b.uses_compound() || child == b.children.end()) {
        s.rebuild_body(c->body);
        return true;
    }
    b.compound->updateChildTransform(static_cast<int>(child - b.children.begin()), c->local);
    // Moving a child changes how the mass is spread around the body's origin.
    s.update_mass(b);
    if (b.enabled) s.world.updateSingleAabb(b.rigid.get());
    return true;
}

Pose PhysicsWorld::collider_world_pose(ColliderId id) const {
    const WorldState& s = *state_;
    return s.colliders.read(id, Pose{}, [&](const ColliderRecord& c) { return to_pose(s.world_transform(c)); });
}

namespace {

// Takes a collider out of Bullet, changes it, and puts it back where its state now says.
template <class Change>
bool change_collider(WorldState& s, ColliderId id, Change change) {
    ColliderRecord* c = s.collider_to_change(id);
    if (!c) return false;
    uint32_t slot = s.collider_slot(id);
    s.take_out(slot);
    // The change sits between the two calls because take_out needs the old state and place the new
    // one. When an attached trigger turns solid, take_out removes its object, then place frees
    // that object and rebuilds the body.
    change(*c);
    s.place(slot);
    return true;
}

}  // namespace

bool PhysicsWorld::is_trigger(ColliderId id) const { return state_->colliders.read(id, false, &ColliderRecord::trigger); }

bool PhysicsWorld::set_trigger(ColliderId id, bool on) {
    WorldState& s = *state_;
    // Setting the same value again must not forget pairs. A stale id or a call during a step gets
    // past this test and is refused by change_collider.
    if (ColliderRecord* c = s.collider_to_change(id); c && c->trigger == on) return true;
    return change_collider(s, id, [&](ColliderRecord& c) {
        s.forget_pairs(c.serial);
        c.trigger = on;
    });
}

int PhysicsWorld::layer(ColliderId id) const { return state_->colliders.read(id, 0, &ColliderRecord::layer); }

bool PhysicsWorld::set_layer(ColliderId id, int layer) {
    if (layer < 0 || layer >= layer_count) return false;
    // Putting the collider back makes Bullet filter its pairs again under the new layer. Both
    // copies of the layer must change together.
    return change_collider(*state_, id, [&](ColliderRecord& c) {
        c.layer = layer;
        c.shape->setUserIndex2(layer);
    });
}

bool PhysicsWorld::collider_enabled(ColliderId id) const {
    return state_->colliders.read(id, false, &ColliderRecord::enabled);
}

bool PhysicsWorld::set_collider_enabled(ColliderId id, bool on) {
    WorldState& s = *state_;
    if (ColliderRecord* c = s.collider_to_change(id); c && c->enabled == on) return true;
    // The pairs are forgotten in both directions, so an enabled collider starts with none.
    return change_collider(s, id, [&](ColliderRecord& c) {
        s.forget_pairs(c.serial);
        c.enabled = on;
    });
}

Aabb PhysicsWorld::bounds(ColliderId id) const {
    const WorldState& s = *state_;
    const ColliderRecord* found = s.colliders.find(id);
    if (!found) return {};
    const ColliderRecord& c = *found;
    btTransform t = s.world_transform(c);
    // Outside the world the box shrinks to a single point.
    if (!s.in_world(c)) return {to_glm(t.getOrigin()), to_glm(t.getOrigin())};
    Aabb local = local_bounds(c.geometry);
    glm::vec3 center = to_glm(t * bt((local.min + local.max) * 0.5f));
    glm::vec3 half = (local.max - local.min) * 0.5f;
    // Each world axis sums the half sizes weighted by the absolute rotation terms, which gives the
    // tightest box around the rotated local one. Half sizes (1, 1, 0) turned 45 degrees about Z
    // give 0.707 + 0.707 = 1.414 along X and Y.
    const btMatrix3x3& r = t.getBasis();
    glm::vec3 extent;
    for (int i = 0; i < 3; ++i)
        extent[i] = std::abs(r[i][0]) * half.x + std::abs(r[i][1]) * half.y + std::abs(r[i][2]) * half.z;
    return {center - extent, center + extent};
}

glm::vec3 PhysicsWorld::closest_point(ColliderId id, const glm::vec3& p) const {
    const WorldState& s = *state_;
    const ColliderRecord* found = s.colliders.find(id);
    if (!found || !finite(p)) return p;
    const ColliderRecord& c = *found;
    btTransform t = s.world_transform(c);
    // The search runs in the collider's own space and the result is carried back. The physics::
    // prefix is needed because this method hides the free function of the same name.
    return to_glm(t * bt(physics::closest_point(c.geometry, to_glm(t.invXform(bt(p))))));
}

}  // namespace engine::backend::physics
