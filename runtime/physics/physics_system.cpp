/*
 * Keeps the physics world in line with the game's rigidbodies and colliders and brings its results
 * back to them. Adding a component creates its counterpart in the world and a record with its id
 * and the transform version last seen. Each fixed step compares those versions to push game-side
 * moves in, steps the world, copies dynamic poses out with their new versions, and then delivers
 * the events. A collider's record also names its body, so colliders are added again whenever a
 * body above them arrives or leaves.
 */
#include "runtime/physics/physics_system.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "runtime/content/content.h"

namespace bp = engine::backend::physics;

namespace engine {
namespace {

bp::Pose world_pose(const Transform& t) { return {t.position(), t.rotation()}; }

// The body a collider belongs to: the nearest Rigidbody on its object or an ancestor.
Rigidbody* body_for(const Collider& c) {
    // A Rigidbody without a record is passed over and the search goes on upwards, so a collider
    // under a disabled body can attach to one higher up, or become static.
    for (GameObject* o = &c.game_object(); o; o = o->parent())
        if (auto* rb = o->get_component<Rigidbody>(); rb && PhysicsSystem::in_world(*rb)) return rb;
    return nullptr;
}

}  // namespace

PhysicsSystem::PhysicsSystem(ObjectTable& objects, const Content& content) : objects_(objects) {
    for (auto [a, b] : content.ignored_layer_pairs()) world.set_layers_collide(a, b, false);
}

PhysicsSystem& PhysicsSystem::get() { return services().physics; }

// Sizes are worked out in world units, since the world is given no scale. The absolute scale keeps
// a mirrored object's size positive, and the floor of 1e-4 avoids shapes of zero size. The caller
// owns `scaled`; add_collider keeps it alive until create_collider has returned.
bp::ShapeDef PhysicsSystem::shape_of(const Collider& c, std::vector<glm::vec3>& scaled) const {
    const glm::vec3 s = glm::abs(c.transform().lossy_scale());
    bp::ShapeDef d;
    switch (c.shape) {
        case ColliderShape::Box:
            d.type = bp::ShapeType::Box;
            // Size 2 with scale -3 gives 2 * 3 * 0.5 = 3.
            d.half_extents = glm::max(glm::abs(c.size) * s * 0.5f, glm::vec3(1e-4f));
            break;
        case ColliderShape::Sphere:
            d.type = bp::ShapeType::Sphere;
            // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 with scale (1,
            // 2, 3) gives 1.5.
            d.radius = std::max(std::abs(c.radius) * std::max({s.x, s.y, s.z}), 1e-4f);
            break;
        case ColliderShape::Capsule: {
            d.type = bp::ShapeType::Capsule;
            const int axis = std::clamp(c.direction, 0, 2);
            d.axis = static_cast<bp::Axis>(axis);
            // The radius takes the larger of the two scales across the axis, and the height the
            // scale along it. The height includes the round ends, so it is at least twice the
            // radius: radius 0.5 and height 0.6 at scale 1 give height 1.
            const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            d.radius = std::max(std::abs(c.radius) * across, 1e-4f);
            d.height = std::max(std::abs(c.height) * s[axis], 2 * d.radius);
            break;
        }
        case ColliderShape::Plane: d.type = bp::ShapeType::Plane; break;
        case ColliderShape::Mesh:
            d.type = bp::ShapeType::Mesh;
            if (c.mesh) {
                scaled.clear();
                // Unlike the other shapes, a mesh uses the signed scale, so a mirrored object gets
                // mirrored vertices.
                for (auto& v : c.mesh->vertices) scaled.push_back(v * c.transform().lossy_scale());
                d.vertices = scaled;
                d.indices = c.mesh->indices;
            }
            break;
    }
    return d;
}

namespace {
// The latest change to the transforms from the collider's object up to its body's: only these
// move a collider within its body.
uint64_t version_in_body(const Collider& c, const Rigidbody* body) {
    if (!body) return 0;
    uint64_t v = 0;
    // The body's own transform is left out, so moving the body does not change the result; a
    // collider on the body's own object gives 0.
    for (const Transform* t = &c.transform(); t && t != &body->transform(); t = t->parent()) v = std::max(v, t->local_version());
    return v;
}
}  // namespace

// A collider's pose: relative to its body's object, or in the world when static.
bp::Pose PhysicsSystem::collider_pose(const Collider& c, const Rigidbody* body) const {
    const Transform& t = c.transform();
    const glm::vec3 centre_world = t.transform_point(c.center);
    if (!body) return {centre_world, t.rotation()};
    const Transform& bt = body->transform();
    const glm::quat inv = glm::inverse(bt.rotation());
    // Only the body's position and rotation are undone, not its scale, so the offset stays in
    // world units: an unrotated body at x = 5 with scale 2 and a collider centre at x = 7 give an
    // offset of 2, not 1.
    return {inv * (centre_world - bt.position()), inv * t.rotation()};
}

bp::BodyId PhysicsSystem::id_of(const Rigidbody& rb) const {
    return body_records_.read(rb.record_, bp::BodyId{}, &BodyRecord::id);
}

bp::ColliderId PhysicsSystem::id_of(const Collider& c) const {
    return collider_records_.read(c.record_, bp::ColliderId{}, &ColliderRecord::id);
}

void PhysicsSystem::add_body(Rigidbody& rb) {
    if (in_world(rb)) return;
    bp::BodyDef def;
    def.type = rb.is_kinematic() ? bp::BodyType::Kinematic : bp::BodyType::Dynamic;
    def.pose = world_pose(rb.transform());
    def.mass = rb.mass();
    def.gravity = rb.use_gravity();
    def.drag = rb.drag();
    def.angular_drag = rb.angular_drag();
    def.freeze_rotation = rb.freeze_rotation();
    def.user_id = user_id_of(rb);
    // Storing the current version keeps the next mirror_in from taking the starting pose for a
    // move.
    rb.record_ = body_records_.add({world.create_body(def), rb.transform().version()});
    bodies_.push_back(&rb);
    // Must follow the record: body_for accepts only bodies in the world. Colliders that were added
    // earlier as static, or to a body higher up, now find this one.
    rehome_colliders(rb.game_object());
}

void PhysicsSystem::remove_body(Rigidbody& rb) {
    auto* rec = record(rb);
    if (!rec) return;
    // The body's colliders go with it in the world; their components are re-homed below.
    std::vector<Collider*> owned;
    // The list is gathered first because remove_collider erases from colliders_.
    for (Collider* c : colliders_)
        if (record(*c) && record(*c)->body.get() == &rb) owned.push_back(c);
    for (Collider* c : owned) remove_collider(*c);
    world.destroy_body(rec->id);
    body_records_.remove(rb.record_);
    rb.record_ = {};
    std::erase(bodies_, &rb);
    // With the record gone, body_for no longer finds this body, so these colliders attach to one
    // higher up or become static. Those that are themselves inactive or disabled stay out.
    for (Collider* c : owned)
        if (c->is_active_and_enabled()) add_collider(*c);
}

void PhysicsSystem::add_collider(Collider& c) {
    if (in_world(c)) return;
    Rigidbody* body = body_for(c);
    std::vector<glm::vec3> scaled;
    bp::ColliderDef def;
    def.shape = shape_of(c, scaled);
    def.pose = collider_pose(c, body);
    def.trigger = c.is_trigger();
    def.layer = c.game_object().layer();
    def.user_id = user_id_of(c);
    auto id = world.create_collider(def, body ? id_of(*body) : bp::BodyId{});
    // A refused collider gets no record, so the in_world checks elsewhere treat it as outside the
    // world.
    if (id.is_null()) {
        log::warn_once("collider on " + c.game_object().path() + " was refused by the physics world");
        return;
    }
    // The version, scale, version inside the body and centre are what mirror_collider later
    // compares against to tell a move from a rebuild.
    c.record_ = collider_records_.add(
        {id, body, c.transform().version(), c.transform().lossy_scale(), version_in_body(c, body), c.center});
    colliders_.push_back(&c);
}

void PhysicsSystem::remove_collider(Collider& c) {
    auto* rec = record(c);
    if (!rec) return;
    world.destroy_collider(rec->id);
    collider_records_.remove(c.record_);
    c.record_ = {};
    std::erase(colliders_, &c);
}

void PhysicsSystem::rehome_colliders(GameObject& root) {
    for (Collider* c : root.get_components_in_children<Collider>(true)) reshape_collider(*c);
}

// Adding again reads the shape, pose, layer and body afresh. The removal must come first, because
// add_collider returns early for a collider that still has a record.
void PhysicsSystem::reshape_collider(Collider& c) {
    if (!in_world(c)) return;
    remove_collider(c);
    add_collider(c);
}

// Game-side moves reach the world before the step: teleports of dynamic bodies, kinematic
// targets, and moved static or attached colliders.
void PhysicsSystem::mirror_in() {
    for (Rigidbody* rb : bodies_) {
        BodyRecord* rec = &record_unchecked(*rb);
        const uint64_t v = rb->transform().version();
        if (v == rec->version) continue;
        const bp::Pose p = world_pose(rb->transform());
        if (!finite(p.position)) {
            // The old version is kept, so the pose is looked at again in the next step and a bad
            // one does not reach the world.
            objects_.refuse_non_finite(*rb, "position");
            continue;
        }
        if (rb->is_kinematic()) world.move_to(rec->id, p);
        else world.set_pose(rec->id, p);
        rec->version = v;
    }
    // Rebuilding erases from and appends to colliders_, so the colliders that need it are
    // collected first and handled after the loop.
    rebuilt_.clear();
    for (Collider* c : colliders_)
        if (!mirror_collider(*c)) rebuilt_.push_back(c);
    for (Collider* c : rebuilt_) {
        remove_collider(*c);
        add_collider(*c);
    }
}

// Returns false when the collider must be removed and added again, and true when it is up to date
// or has been placed.
bool PhysicsSystem::mirror_collider(Collider& c) {
    ColliderRecord* rec = &record_unchecked(c);
    const uint64_t v = c.transform().version();
    if (v == rec->version) return true;
    rec->version = v;
    if (c.transform().lossy_scale() != rec->scale) return false;  // the shape changed size
    Rigidbody* body = rec->body.get();
    if (body) {
        // A body's move carries its colliders along; only a move inside the body places one.
        const uint64_t inside = version_in_body(c, body);
        // When a body goes from x = 5 to 6, its child's world version changes but the version
        // inside the body does not, so nothing is sent.
        if (inside == rec->version_in_body && c.center == rec->center) return true;
        rec->version_in_body = inside;
        rec->center = c.center;
    }
    world.set_collider_pose(rec->id, collider_pose(c, body));
    return true;
}

// Does for one subtree at once what mirror_in does for all colliders. It walks the objects'
// components, not colliders_, so it can rebuild on the spot.
void PhysicsSystem::place_colliders_under(GameObject& root) {
    for (Collider* c : root.get_components_in_children<Collider>()) {
        if (!in_world(*c) || mirror_collider(*c)) continue;
        remove_collider(*c);
        add_collider(*c);
    }
}

// Dynamic bodies the step moved move their objects; a sleeper's object already has its pose.
void PhysicsSystem::mirror_out() {
    for (Rigidbody* rb : bodies_) {
        BodyRecord* rec = &record_unchecked(*rb);
        // Kinematic bodies are driven by their transforms, so nothing is copied back to them.
        if (rb->is_kinematic() || !world.moved_in_last_step(rec->id)) continue;
        const bp::Pose p = world.pose(rec->id);
        rb->transform().set_position(p.position);
        rb->transform().set_rotation(p.rotation);
        // Read after both setters, so the next mirror_in does not mistake the step's own result
        // for a teleport.
        rec->version = rb->transform().version();
    }
    // Colliders below a moved body moved with it; that is not a game move. Nothing but the step
    // ran since mirror_in, so the others are as it left them. A body takes its colliders' records
    // with it when it leaves the world, so a record that names a body names a live one.
    for (Collider* c : colliders_)
        if (ColliderRecord& rec = record_unchecked(*c); rec.body.handle()) rec.version = c->transform().version();
}

// Covers the colliders on this object alone; children are not visited.
void PhysicsSystem::layer_changed(GameObject& obj) {
    for (auto& c : obj.components())
        if (auto* col = c->as<Collider>(); col && in_world(*col))
            world.set_layer(id_of(*col), obj.layer());
}

// Callbacks run last, so they see the transforms as the step left them. Whatever they move gets a
// newer version than the one recorded and goes in with the next step.
void PhysicsSystem::fixed_step(float dt) {
    mirror_in();
    world.step(dt);
    mirror_out();
    dispatch();
}

// Callbacks go to the components on the collider's object and, when it differs, on its body's.
void PhysicsSystem::dispatch() {
    const bp::StepEvents events = world.events();  // callbacks may change the world
    std::vector<Ref<Component>> targets;
    // Listeners are collected as Refs before the first call, because a callback may destroy
    // components or change the list being walked. Each one is looked up again just before its call
    // and skipped if it is gone or inactive.
    auto receivers = [this, &targets](Collider& c, uint32_t hook, auto&& call) {
        targets.clear();
        auto listeners_on = [&](GameObject& o) {
            for (auto& comp : o.components())
                if (comp->type().hooks & hook) targets.emplace_back(comp.get());
        };
        listeners_on(c.game_object());
        // The record is read again because an earlier callback may have removed the collider.
        // Comparing the objects keeps listeners on a shared object from being called twice.
        if (auto* rec = record(c); rec && rec->body && &rec->body->game_object() != &c.game_object())
            listeners_on(rec->body->game_object());
        for (auto& t : targets) {
            Component* comp = t.get();
            if (!comp || !comp->game_object().active_in_hierarchy()) continue;
            try {
                call(*comp);
            } catch (const std::exception& e) {
                // One listener's exception is reported and the remaining listeners still get their
                // call.
                objects_.report_exception(*comp, e);
            }
        }
    };
    for (const auto& e : events.collisions) {
        auto* a = object_of_user_id<Collider>(e.a_user);
        auto* b = object_of_user_id<Collider>(e.b_user);
        if (!a || !b) continue;
        // The event is told from a's side; b gets velocity and normals negated, so (0, -3, 0) for
        // a becomes (0, 3, 0) for b.
        auto collision = [&](Collider& self, Collider& other, bool flip) {
            Collision col;
            col.collider = &other;
            col.game_object = &other.game_object();
            col.rigidbody = record(other) ? record(other)->body.get() : nullptr;
            col.this_collider = &self;
            col.relative_velocity = flip ? -e.relative_velocity : e.relative_velocity;
            for (auto& p : e.contacts) col.contacts.push_back({p.point, flip ? -p.normal : p.normal, p.separation});
            return col;
        };
        // Both views are built before any callback, while both colliders are known to exist.
        const Collision for_a = collision(*a, *b, false);
        const Collision for_b = collision(*b, *a, true);
        const Ref<Collider> ra(a), rb(b);
        receivers(*a, HookCollision, [&](Component& comp) { comp.on_collision_enter(for_a); });
        if (ra && rb) receivers(*b, HookCollision, [&](Component& comp) { comp.on_collision_enter(for_b); });
    }
    for (const auto& e : events.triggers) {
        auto* trig = object_of_user_id<Collider>(e.trigger_user);
        auto* other = object_of_user_id<Collider>(e.other_user);
        // An event is dropped, whatever its phase, when either collider's component can no longer
        // be found.
        if (!trig || !other) continue;
        const Ref<Collider> rt(trig), ro(other);
        auto deliver = [&](Collider& self, Collider& with) {
            receivers(self, HookTrigger, [&](Component& comp) {
                // Tested for each listener, since the one before may have destroyed either
                // collider and `with` would then refer to nothing.
                if (!ro || !rt) return;
                switch (e.phase) {
                    case bp::TriggerPhase::Enter: comp.on_trigger_enter(with); break;
                    case bp::TriggerPhase::Stay: comp.on_trigger_stay(with); break;
                    case bp::TriggerPhase::Exit: comp.on_trigger_exit(with); break;
                }
            });
        };
        // The trigger's side hears first, then the other side, each being handed the opposite
        // collider.
        deliver(*trig, *other);
        if (rt && ro) deliver(*other, *trig);
    }
}

}  // namespace engine
