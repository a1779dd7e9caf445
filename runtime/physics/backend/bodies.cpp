// Bodies: creation, their shape from their colliders, mass, poses, forces.
#include <glm/gtx/norm.hpp>

#include <algorithm>

#include "runtime/physics/backend/bullet_math.h"
#include "runtime/physics/backend/world_state.h"

namespace engine::backend::physics {
namespace {

bool is_identity(const btTransform& t) {
    // Compares exactly. A tiny offset or rotation counts as a difference, which merely sends the
    // collider through the compound shape.
    return t.getOrigin() == btVector3(0, 0, 0) && t.getBasis() == btMatrix3x3::getIdentity();
}

bool valid_drag(float d) { return finite(d) && d >= 0.0f; }

// A factor of 0 blocks rotation about a world axis and 1 leaves it free. Bullet multiplies torques
// by it, and the setters below multiply angular velocities by it.
btVector3 angular_factor(glm::bvec3 freeze) {
    return {freeze.x ? 0.0f : 1.0f, freeze.y ? 0.0f : 1.0f, freeze.z ? 0.0f : 1.0f};
}

// The children's inertia about the body's origin, shared by volume. Bullet keeps a diagonal
// tensor only, so products of inertia of off-centre children are dropped.
btVector3 body_inertia(const WorldState& s, const BodyRecord& b) {
    // For a solid ball the inertia is 0.4 * m * r * r, which with r = 0.5 gives 0.1 * m. A body
    // without solid colliders thus still turns under a torque.
    if (b.children.empty()) return btVector3(1, 1, 1) * (0.1f * b.mass);  // a ball of radius 0.5
    float total = 0.0f;
    for (uint32_t c : b.children) total += volume(s.colliders[c].geometry);
    glm::mat3 inertia(0.0f);
    for (uint32_t c : b.children) {
        const ColliderRecord& child = s.colliders[c];
        // Mass is divided by volume: 10 units over volumes 1 and 3 give 2.5 and 7.5. If no child
        // has volume, each gets an equal part, which avoids dividing by zero.
        float share = total > 0.0f ? volume(child.geometry) / total : 1.0f / static_cast<float>(b.children.size());
        float m = b.mass * share;
        glm::mat3 r = glm::mat3_cast(to_glm(child.local.getRotation()));
        glm::vec3 d = to_glm(child.local.getOrigin());
        glm::vec3 own = principal_inertia(child.geometry, m);
        // Turns the child's own inertia into the body's axes, then adds the parallel axis term for
        // its offset. A child of mass 2 at (3, 0, 0) adds nothing about x and 2 * 9 = 18 about y
        // and z.
        inertia += r * glm::mat3(own.x, 0, 0, 0, own.y, 0, 0, 0, own.z) * glm::transpose(r) +
                   m * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
    }
    return {inertia[0][0], inertia[1][1], inertia[2][2]};
}

}  // namespace

// Brings the Bullet body in line with the record's type, mass, colliders, gravity and sleep
// setting. It has to run after a change to the type, the mass or the children.
void WorldState::update_mass(BodyRecord& b) {
    btRigidBody& r = *b.rigid;
    // Both flags are cleared first, so a body that turns from kinematic to dynamic doesn't keep
    // its old mark.
    int flags = r.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.type == BodyType::Kinematic) {
        r.setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        r.setMassProps(b.mass, body_inertia(*this, b));
    }
    r.setCollisionFlags(flags);  // after setMassProps, which marks a massless body static
    // The world-space tensor is derived from the local inertia just set and the present
    // orientation, so it would be out of date without this call.
    r.updateInertiaTensor();
    // Bullet turns the gravity acceleration into a force using the body's mass, so this follows
    // setMassProps.
    apply_gravity(b);
    // Forced, because Bullet's plain setActivationState doesn't leave DISABLE_DEACTIVATION, and a
    // body allowed to sleep again would stay awake for good.
    r.forceActivationState(b.can_sleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    r.setDeactivationTime(0.0f);
}

void WorldState::apply_gravity(BodyRecord& b) {
    btRigidBody& r = *b.rigid;
    // The flag matters as well as the value: addRigidBody gives a dynamic body the world's gravity
    // unless the flag is set, so without it rebuild_body() would switch gravity back on.
    if (b.gravity) {
        r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(world.getGravity());
    } else {
        r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(btVector3(0, 0, 0));
    }
}

// Derives children, layers, shape and mass anew from the body's collider list. A collider passed
// as without is left out although it is still in that list.
void WorldState::rebuild_body(uint32_t slot, uint32_t without) {
    BodyRecord& b = bodies[slot];
    b.children.clear();
    b.layers = 0;
    for (uint32_t c : b.colliders) {
        const ColliderRecord& child = colliders[c];
        // Triggers have collision objects of their own, placed by sync_triggers(), and must add
        // neither contacts nor mass to the body.
        if (c == without || !child.enabled || child.trigger) continue;
        b.children.push_back(c);
        b.layers |= layer_bit(child.layer);
    }
    // Out and back in, so the broadphase forgets its pairs and asks the filter again.
    if (b.enabled) world.removeRigidBody(b.rigid.get());
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    btCollisionShape* shape = &compound;
    // The shortcut holds only when the collider sits exactly at the body's origin, since a bare
    // shape has no place for a local offset. The compound then stays empty but is kept for later
    // rebuilds.
    if (b.children.size() == 1 && is_identity(colliders[b.children[0]].local)) {
        shape = colliders[b.children[0]].shape.get();  // spares every contact a compound level
    } else {
        for (uint32_t c : b.children) compound.addChildShape(colliders[c].local, colliders[c].shape.get());
    }
    // Adding a child only widens the stored bounds, so they are computed afresh to shrink when
    // colliders have gone.
    compound.recalculateLocalAabb();
    b.rigid->setCollisionShape(shape);
    // Comes before the body goes back in, because addRigidBody chooses the collision group from
    // the static and kinematic flags set here.
    update_mass(b);
    if (b.enabled) world.addRigidBody(b.rigid.get());
}

void WorldState::sync_triggers(const BodyRecord& b) {
    for (uint32_t c : b.colliders) {
        ColliderRecord& child = colliders[c];
        if (!child.trigger || !child.object_in_world) continue;
        // Body pose times local pose: with an unrotated body at (5, 0, 0) and a trigger at (0, 1,
        // 0), the trigger goes to (5, 1, 0). Its bounds are refreshed at once so that the
        // broadphase sees the new place.
        child.object->setWorldTransform(b.rigid->getWorldTransform() * child.local);
        world.updateSingleAabb(child.object.get());
    }
}

BodyId PhysicsWorld::create_body(const BodyDef& def) {
    WorldState& s = *state_;
    std::optional<glm::quat> rotation = unit_rotation(def.pose.rotation);
    // Everything is checked before a slot is taken, so a refused definition leaves no trace and
    // returns an empty id. Kinematic bodies need a positive mass too, as the record keeps it for a
    // later change to dynamic.
    if (s.stepping || !rotation || !finite(def.pose.position) || !finite(def.velocity) ||
        !finite(def.angular_velocity) || !finite(def.mass) || def.mass <= 0.0f || !valid_drag(def.drag) ||
        !valid_drag(def.angular_drag))
        return {};
    const BodyId id = s.bodies.add();
    const uint32_t slot = s.body_slot(id);
    BodyRecord& b = s.bodies[slot];
    b.user_id = def.user_id;
    b.type = def.type;
    b.mass = def.mass;
    b.drag = def.drag;
    b.angular_drag = def.angular_drag;
    b.gravity = def.gravity;
    b.enabled = def.enabled;
    b.can_sleep = def.can_sleep;
    b.freeze = def.freeze_rotation;
    b.compound = std::make_unique<btCompoundShape>();
    // The inertia given here is a placeholder that update_mass() replaces. There is no motion
    // state, so poses are read straight from the rigid body's world transform.
    b.rigid = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(def.mass, nullptr, b.compound.get(), btVector3(1, 1, 1)));
    btRigidBody& r = *b.rigid;
    // The slot and the kind tag let code that holds just a Bullet object find its way back to the
    // record.
    r.setUserIndex(static_cast<int>(slot));
    r.setUserIndex2(body_object);
    // Without gyroscopic terms a spin stays about its axis, and frozen axes stay frozen.
    r.setFlags(r.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    btTransform t(bt(*rotation), bt(def.pose.position));
    r.setWorldTransform(t);
    r.setInterpolationWorldTransform(t);
    r.setAngularFactor(angular_factor(b.freeze));
    s.update_mass(b);
    r.setLinearVelocity(bt(def.velocity));
    // Needs the angular factor set above, so that a body can't start out spinning about a frozen
    // axis.
    r.setAngularVelocity(bt(def.angular_velocity) * r.getAngularFactor());
    if (b.enabled) s.world.addRigidBody(&r);
    return id;
}

bool PhysicsWorld::destroy_body(BodyId id) {
    WorldState& s = *state_;
    BodyRecord* b = s.body_to_change(id);
    if (!b) return false;
    set_body_enabled(id, false);  // out of the world first, so no collider puts it back
    // Copied so that the loop doesn't depend on what destroy_collider() does to the body's own
    // list. The body's slot is given up only after its colliders are gone.
    std::vector<uint32_t> owned = b->colliders;
    for (uint32_t c : owned) destroy_collider(s.collider_id(c));
    s.bodies.remove(id);
    return true;
}

bool PhysicsWorld::is_valid(BodyId id) const { return state_->bodies.contains(id); }

uint64_t PhysicsWorld::user_id(BodyId id) const { return state_->bodies.read(id, 0, &BodyRecord::user_id); }

Pose PhysicsWorld::pose(BodyId id) const {
    return state_->bodies.read(id, Pose{}, [](const BodyRecord& b) { return to_pose(b.rigid->getWorldTransform()); });
}

// Teleports at once, unlike move_to(), which stores a target. Velocities are kept.
bool PhysicsWorld::set_pose(BodyId id, const Pose& pose) {
    WorldState& s = *state_;
    BodyRecord* b = s.body_to_change(id);
    std::optional<glm::quat> rotation = unit_rotation(pose.rotation);
    if (!b || !rotation || !finite(pose.position)) return false;
    btTransform t(bt(*rotation), bt(pose.position));
    b->rigid->setWorldTransform(t);
    // Bullet works out a kinematic body's velocity from the difference between these two
    // transforms, so they are set alike; otherwise a teleport would count as very fast motion.
    b->rigid->setInterpolationWorldTransform(t);
    // Drops a target left by move_to(), which would otherwise take the body away from the pose
    // just set.
    b->move_target.reset();
    // Forced, since a plain activate() does nothing to a kinematic body in Bullet.
    b->rigid->activate(true);
    // A disabled body has no broadphase entry to refresh; it gets one for its current pose when it
    // is enabled.
    if (b->enabled) {
        s.world.updateSingleAabb(b->rigid.get());
        s.sync_triggers(*b);
    }
    return true;
}

bool PhysicsWorld::move_to(BodyId id, const Pose& pose) {
    WorldState& s = *state_;
    BodyRecord* b = s.body_to_change(id);
    std::optional<glm::quat> rotation = unit_rotation(pose.rotation);
    if (!b || !rotation || !finite(pose.position)) return false;
    // The slot is queued only when no target is pending. A second call before the target is used
    // replaces it without queueing the body twice.
    if (!b->move_target) s.moving.push_back(s.body_slot(id));
    b->move_target = btTransform(bt(*rotation), bt(pose.position));
    return true;
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
    return state_->bodies.read(id, glm::vec3(0.0f), [](const BodyRecord& b) { return to_glm(b.rigid->getLinearVelocity()); });
}

bool PhysicsWorld::set_velocity(BodyId id, const glm::vec3& v) {
    BodyRecord* b = state_->body_to_change(id);
    if (!b || !finite(v)) return false;
    b->rigid->setLinearVelocity(bt(v));
    // A sleeping body isn't integrated, so the new velocity would have no effect until something
    // else woke it.
    b->rigid->activate();
    return true;
}

glm::vec3 PhysicsWorld::angular_velocity(BodyId id) const {
    return state_->bodies.read(id, glm::vec3(0.0f),
                               [](const BodyRecord& b) { return to_glm(b.rigid->getAngularVelocity()); });
}

bool PhysicsWorld::set_angular_velocity(BodyId id, const glm::vec3& w) {
    BodyRecord* b = state_->body_to_change(id);
    if (!b || !finite(w)) return false;
    // Strips the frozen axes: with y frozen, (1, 2, 3) becomes (1, 0, 3).
    b->rigid->setAngularVelocity(bt(w) * b->rigid->getAngularFactor());
    b->rigid->activate();
    return true;
}

BodyType PhysicsWorld::body_type(BodyId id) const { return state_->bodies.read(id, BodyType::Dynamic, &BodyRecord::type); }

bool PhysicsWorld::set_body_type(BodyId id, BodyType type) {
    WorldState& s = *state_;
    BodyRecord* b = s.body_to_change(id);
    if (!b) return false;
    if (b->type == type) return true;
    b->type = type;
    if (type == BodyType::Kinematic) {
        // Leftover velocity from the dynamic phase would still be passed on to bodies in contact,
        // and the matching transforms keep a new one from being derived.
        b->rigid->setLinearVelocity(btVector3(0, 0, 0));
        b->rigid->setAngularVelocity(btVector3(0, 0, 0));
        b->rigid->setInterpolationWorldTransform(b->rigid->getWorldTransform());
    }
    s.rebuild_body(s.body_slot(id));  // new mass, and its pairs filtered again
    return true;
}

// Reports the recorded mass, also for a kinematic body, whose Bullet mass is 0.
float PhysicsWorld::mass(BodyId id) const { return state_->bodies.read(id, 0.0f, &BodyRecord::mass); }

bool PhysicsWorld::set_mass(BodyId id, float mass) {
    BodyRecord* b = state_->body_to_change(id);
    if (!b || !finite(mass) || mass <= 0.0f) return false;
    b->mass = mass;
    state_->update_mass(*b);
    return true;
}

bool PhysicsWorld::gravity_enabled(BodyId id) const { return state_->bodies.read(id, false, &BodyRecord::gravity); }

bool PhysicsWorld::set_gravity_enabled(BodyId id, bool on) {
    BodyRecord* b = state_->body_to_change(id);
    if (!b) return false;
    b->gravity = on;
    state_->apply_gravity(*b);
    // A body asleep in mid-air would otherwise hang there after its gravity is switched on.
    b->rigid->activate();
    return true;
}

float PhysicsWorld::drag(BodyId id) const { return state_->bodies.read(id, 0.0f, &BodyRecord::drag); }

// Changes the record alone; no damping is set on the Bullet body here.
bool PhysicsWorld::set_drag(BodyId id, float drag) {
    BodyRecord* b = state_->body_to_change(id);
    if (!b || !valid_drag(drag)) return false;
    b->drag = drag;
    return true;
}

float PhysicsWorld::angular_drag(BodyId id) const { return state_->bodies.read(id, 0.0f, &BodyRecord::angular_drag); }

bool PhysicsWorld::set_angular_drag(BodyId id, float drag) {
    BodyRecord* b = state_->body_to_change(id);
    if (!b || !valid_drag(drag)) return false;
    b->angular_drag = drag;
    return true;
}

glm::bvec3 PhysicsWorld::freeze_rotation(BodyId id) const {
    return state_->bodies.read(id, glm::bvec3(false), &BodyRecord::freeze);
}

bool PhysicsWorld::set_freeze_rotation(BodyId id, glm::bvec3 axes) {
    BodyRecord* b = state_->body_to_change(id);
    if (!b) return false;
    b->freeze = axes;
    b->rigid->setAngularFactor(angular_factor(axes));
    // The factor acts on later torques only, so spin already present about a newly frozen axis has
    // to be removed here.
    b->rigid->setAngularVelocity(b->rigid->getAngularVelocity() * b->rigid->getAngularFactor());
    return true;
}

bool PhysicsWorld::body_enabled(BodyId id) const { return state_->bodies.read(id, false, &BodyRecord::enabled); }

// Solid colliders enter and leave the world as part of the body's shape, while triggers are
// separate objects and have to be handled one by one.
bool PhysicsWorld::set_body_enabled(BodyId id, bool on) {
    WorldState& s = *state_;
    BodyRecord* b = s.body_to_change(id);
    if (!b) return false;
    if (b->enabled == on) return true;
    if (on) {
        b->enabled = true;
        s.world.addRigidBody(b->rigid.get());
        b->rigid->activate(true);
        for (uint32_t c : b->colliders)
            if (s.colliders[c].trigger) s.place(c);
        return true;
    }
    b->enabled = false;
    s.world.removeRigidBody(b->rigid.get());
    for (uint32_t c : b->colliders) {
        ColliderRecord& child = s.colliders[c];
        if (child.object_in_world) s.world.removeCollisionObject(child.object.get());
        child.object_in_world = false;
        // Done for solid colliders as well as triggers, so no pair recorded for this body outlasts
        // its removal.
        s.forget_pairs(child.serial);
    }
    return true;
}

bool PhysicsWorld::is_sleeping(BodyId id) const {
    return state_->bodies.read(id, false, [](const BodyRecord& b) { return !b.rigid->isActive(); });
}

bool PhysicsWorld::moved_in_last_step(BodyId id) const {
    return state_->bodies.read(id, false, &BodyRecord::moved_last_step);
}

bool PhysicsWorld::wake(BodyId id) {
    BodyRecord* b = state_->body_to_change(id);
    if (!b) return false;
    b->rigid->activate(true);
    return true;
}

namespace {

// Forces and impulses on a dynamic body; kinematic ones take them without effect.
template <class Apply>
bool push(WorldState& s, BodyId id, std::initializer_list<glm::vec3> values, Apply apply) {
    BodyRecord* b = s.body_to_change(id);
    // All values are checked before anything is applied, so one bad vector, force or point, leaves
    // the body untouched and asleep if it was.
    if (!b || !std::all_of(values.begin(), values.end(), [](const glm::vec3& v) { return finite(v); })) return false;
    if (b->type == BodyType::Kinematic) return true;
    b->rigid->activate();
    apply(*b->rigid);
    return true;
}

btVector3 in_world(const btRigidBody& r, const glm::vec3& v, Frame frame) {
    // Only the rotation is applied, since a force is a direction and not a place. On a body turned
    // 90 degrees about y, local (0, 0, 1) becomes world (1, 0, 0).
    return frame == Frame::Local ? r.getWorldTransform().getBasis() * bt(v) : bt(v);
}

}  // namespace

// Forces add up in the body and act over the next step, so a lasting push needs a call for each
// step.
bool PhysicsWorld::add_force(BodyId id, const glm::vec3& force, Frame frame) {
    return push(*state_, id, {force}, [&](btRigidBody& r) { r.applyCentralForce(in_world(r, force, frame)); });
}

bool PhysicsWorld::add_force_at(BodyId id, const glm::vec3& force, const glm::vec3& world_point) {
    // Bullet expects the point relative to the centre of mass, hence the subtraction. A force of
    // (0, 0, 10) applied 1 unit along x gives a torque of (0, -10, 0).
    return push(*state_, id, {force, world_point},
                [&](btRigidBody& r) { r.applyForce(bt(force), bt(world_point) - r.getCenterOfMassPosition()); });
}

// Changes the velocity at once, by impulse over mass: 10 on a mass of 2 adds 5, whatever the step
// length.
bool PhysicsWorld::add_impulse(BodyId id, const glm::vec3& impulse, Frame frame) {
    return push(*state_, id, {impulse}, [&](btRigidBody& r) { r.applyCentralImpulse(in_world(r, impulse, frame)); });
}

bool PhysicsWorld::add_impulse_at(BodyId id, const glm::vec3& impulse, const glm::vec3& world_point) {
    return push(*state_, id, {impulse, world_point},
                [&](btRigidBody& r) { r.applyImpulse(bt(impulse), bt(world_point) - r.getCenterOfMassPosition()); });
}

bool PhysicsWorld::add_torque(BodyId id, const glm::vec3& torque, Frame frame) {
    return push(*state_, id, {torque}, [&](btRigidBody& r) { r.applyTorque(in_world(r, torque, frame)); });
}

// Changes the spin at once through the inverse inertia, so the same impulse turns a body with more
// inertia less; frozen axes take nothing from it.
bool PhysicsWorld::add_torque_impulse(BodyId id, const glm::vec3& impulse, Frame frame) {
    return push(*state_, id, {impulse}, [&](btRigidBody& r) { r.applyTorqueImpulse(in_world(r, impulse, frame)); });
}

}  // namespace engine::backend::physics
