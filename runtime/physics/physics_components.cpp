// The components' side of the physics: Rigidbody and Collider reach the world through the system.
#include <cmath>

#include "runtime/physics/physics_system.h"

namespace bp = engine::backend::physics;

namespace engine {

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

namespace {
// Null while there are no services, so the enable and disable hooks do nothing then instead of
// going through PhysicsSystem::get(), which needs them.
PhysicsSystem* system_or_null() {
    Services* s = services_or_null();
    return s ? &s->physics : nullptr;
}
// The id is read from the component's record, and id_of falls back to an empty id when there is
// none; the callers here test record_ first.
bp::BodyId body_id(const Rigidbody& rb) { return PhysicsSystem::get().id_of(rb); }
bp::ColliderId collider_id(const Collider& c) { return PhysicsSystem::get().id_of(c); }
}  // namespace

void Rigidbody::awake() {}
void Rigidbody::on_enable() {
    if (auto* s = system_or_null()) s->add_body(*this);
}
void Rigidbody::on_disable() {
    if (auto* s = system_or_null()) s->remove_body(*this);
}
// Covers a component destroyed while still in the world; after an earlier on_disable, remove_body
// finds no record and returns at once.
void Rigidbody::on_destroy() { on_disable(); }

// Zero, negative, infinite and NaN masses are reported and not pushed. Like the setters below, it
// stores the value and passes it on only when a record exists; a body outside the world hands its
// values over in add_body.
void Rigidbody::set_mass(float m) {
    if (!std::isfinite(m) || m <= 0) return services().objects.refuse_non_finite(*this, "mass");
    mass_ = m;
    if (record_) PhysicsSystem::get().world.set_mass(body_id(*this), m);
}
void Rigidbody::set_kinematic(bool on) {
    kinematic_ = on;
    if (record_) PhysicsSystem::get().world.set_body_type(body_id(*this), on ? bp::BodyType::Kinematic : bp::BodyType::Dynamic);
}
void Rigidbody::set_use_gravity(bool on) {
    gravity_ = on;
    if (record_) PhysicsSystem::get().world.set_gravity_enabled(body_id(*this), on);
}
// Unlike a bad mass, a negative or non-finite drag is dropped without a report; 0 is accepted.
void Rigidbody::set_drag(float d) {
    if (!std::isfinite(d) || d < 0) return;
    drag_ = d;
    if (record_) PhysicsSystem::get().world.set_drag(body_id(*this), d);
}
void Rigidbody::set_angular_drag(float d) {
    if (!std::isfinite(d) || d < 0) return;
    angular_drag_ = d;
    if (record_) PhysicsSystem::get().world.set_angular_drag(body_id(*this), d);
}
// The axes are kept as three fields so that each can be reflected by name, but the world takes
// them as one value; on_field_set therefore sends all three whichever one changed.
void Rigidbody::set_freeze_rotation(glm::bvec3 axes) {
    freeze_x_ = axes.x;
    freeze_y_ = axes.y;
    freeze_z_ = axes.z;
    if (record_) PhysicsSystem::get().world.set_freeze_rotation(body_id(*this), axes);
}

// The setters push a value to the world; a field written in place goes through them again.
void Rigidbody::on_field_set(std::string_view field) {
    // These names must match the ones in reflect; a field renamed there alone would change in the
    // component without reaching a body already in the world.
    if (field == "mass") set_mass(mass_);
    else if (field == "is_kinematic") set_kinematic(kinematic_);
    else if (field == "use_gravity") set_use_gravity(gravity_);
    else if (field == "drag") set_drag(drag_);
    else if (field == "angular_drag") set_angular_drag(angular_drag_);
    else if (field.starts_with("freeze_rotation_")) set_freeze_rotation(freeze_rotation());
}

glm::vec3 Rigidbody::velocity() const { return record_ ? PhysicsSystem::get().world.velocity(body_id(*this)) : glm::vec3(0.0f); }
glm::vec3 Rigidbody::angular_velocity() const {
    return record_ ? PhysicsSystem::get().world.angular_velocity(body_id(*this)) : glm::vec3(0.0f);
}

// Ends the calling method before it touches the world: with a report for a NaN or infinite
// component, then silently when there is no record. Bad input is thus reported even for a body
// outside the world. It expands to several statements and finishes with a return that the caller's
// semicolon closes, so it must stand alone in a void method, not under an unbraced if.
#define BRAWL_REFUSE_NON_FINITE(v, what)                         \
    if (!finite(v)) {                                            \
        services().objects.refuse_non_finite(*this, what);       \
        return;                                                  \
    }                                                            \
    if (!record_) return

void Rigidbody::set_velocity(const glm::vec3& v) {
    BRAWL_REFUSE_NON_FINITE(v, "velocity");
    PhysicsSystem::get().world.set_velocity(body_id(*this), v);
}
void Rigidbody::set_angular_velocity(const glm::vec3& w) {
    BRAWL_REFUSE_NON_FINITE(w, "angular velocity");
    PhysicsSystem::get().world.set_angular_velocity(body_id(*this), w);
}

namespace {
// Unity-style force modes on the backend's forces (per step) and impulses (at once).
void push(bp::PhysicsWorld& w, bp::BodyId id, float mass, glm::vec3 f, ForceMode mode, bp::Frame frame) {
    // Acceleration and VelocityChange multiply by the mass to cancel the division by it in the
    // world: with mass 2, a VelocityChange of 3 becomes an impulse of 6, and 6 / 2 gives 3 again.
    switch (mode) {
        case ForceMode::Force: w.add_force(id, f, frame); break;
        case ForceMode::Acceleration: w.add_force(id, f * mass, frame); break;
        case ForceMode::Impulse: w.add_impulse(id, f, frame); break;
        case ForceMode::VelocityChange: w.add_impulse(id, f * mass, frame); break;
    }
}
// Torques are passed on with no inertia factor, so Acceleration acts as Force and VelocityChange
// as Impulse; the mode only picks between a torque and a torque impulse.
void twist(bp::PhysicsWorld& w, bp::BodyId id, glm::vec3 t, ForceMode mode, bp::Frame frame) {
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration: w.add_torque(id, t, frame); break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: w.add_torque_impulse(id, t, frame); break;
    }
}
}  // namespace

void Rigidbody::add_force(const glm::vec3& f, ForceMode mode) {
    BRAWL_REFUSE_NON_FINITE(f, "force");
    push(PhysicsSystem::get().world, body_id(*this), mass_, f, mode, bp::Frame::World);
}
void Rigidbody::add_relative_force(const glm::vec3& f, ForceMode mode) {
    BRAWL_REFUSE_NON_FINITE(f, "force");
    push(PhysicsSystem::get().world, body_id(*this), mass_, f, mode, bp::Frame::Local);
}
void Rigidbody::add_force_at_position(const glm::vec3& f, const glm::vec3& p, ForceMode mode) {
    BRAWL_REFUSE_NON_FINITE(f, "force");
    if (!finite(p)) return services().objects.refuse_non_finite(*this, "position");
    auto& w = PhysicsSystem::get().world;
    // Same mapping as push: the two instantaneous modes become impulses, and the two
    // mass-independent ones are multiplied by mass_.
    if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange)
        w.add_impulse_at(body_id(*this), mode == ForceMode::VelocityChange ? f * mass_ : f, p);
    else
        w.add_force_at(body_id(*this), mode == ForceMode::Acceleration ? f * mass_ : f, p);
}
void Rigidbody::add_torque(const glm::vec3& t, ForceMode mode) {
    BRAWL_REFUSE_NON_FINITE(t, "torque");
    twist(PhysicsSystem::get().world, body_id(*this), t, mode, bp::Frame::World);
}
void Rigidbody::add_relative_torque(const glm::vec3& t, ForceMode mode) {
    BRAWL_REFUSE_NON_FINITE(t, "torque");
    twist(PhysicsSystem::get().world, body_id(*this), t, mode, bp::Frame::Local);
}
void Rigidbody::move_position(const glm::vec3& p) {
    BRAWL_REFUSE_NON_FINITE(p, "position");
    // move_to takes a whole pose, so the half not asked for is filled in from the transform's
    // current value; move_rotation does the same with the position.
    PhysicsSystem::get().world.move_to(body_id(*this), {p, transform().rotation()});
}
void Rigidbody::move_rotation(const glm::quat& q) {
    if (!record_) return;
    PhysicsSystem::get().world.move_to(body_id(*this), {transform().position(), q});
}
#undef BRAWL_REFUSE_NON_FINITE

void Rigidbody::wake_up() {
    if (record_) PhysicsSystem::get().world.wake(body_id(*this));
}

// The builder is given the members themselves, not the setters, so a write through it needs
// on_field_set to reach the world. Each range belongs to the field named just before it.
void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
    // A body takes a mass above 0 and drags of 0 or more; past these the setters keep the old value.
    t.field("mass", &Rigidbody::mass_)
        .range(0.001f, 10000)
        .field("is_kinematic", &Rigidbody::kinematic_)
        .field("use_gravity", &Rigidbody::gravity_)
        .field("drag", &Rigidbody::drag_)
        .range(0, 1000)
        .field("angular_drag", &Rigidbody::angular_drag_)
        .range(0, 1000)
        .field("freeze_rotation_x", &Rigidbody::freeze_x_)
        .field("freeze_rotation_y", &Rigidbody::freeze_y_)
        .field("freeze_rotation_z", &Rigidbody::freeze_z_);
}
BRAWL_COMPONENT(Rigidbody)

// ---- Collider ----

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::awake() {}
void Collider::on_enable() {
    if (auto* s = system_or_null()) s->add_collider(*this);
}
void Collider::on_disable() {
    if (auto* s = system_or_null()) s->remove_collider(*this);
}
void Collider::on_destroy() { on_disable(); }

// Outside the world only the flag is kept; add_collider reads it when the collider enters.
void Collider::set_trigger(bool on) {
    trigger_ = on;
    if (record_) PhysicsSystem::get().world.set_trigger(collider_id(*this), on);
}

// The world holds the shape it was given; a changed shape, size, centre or axis is a new one.
void Collider::on_field_set(std::string_view field) {
    // The trigger flag can change on the existing world collider. Any other field has the collider
    // removed and created anew, which reshape_collider skips when it is not in the world.
    if (field == "is_trigger") return set_trigger(trigger_);
    if (auto* s = system_or_null()) s->reshape_collider(*this);
}

// Gives the body found when the collider was last added, not a fresh search up the hierarchy; null
// for a static collider or one outside the world.
Rigidbody* Collider::attached_rigidbody() const {
    return record_ ? PhysicsSystem::get().record(*this)->body.get() : nullptr;
}

Bounds Collider::bounds() const {
    // Outside the world there is no shape to measure, so the box has no size and sits at the
    // object's position, without the centre offset.
    if (!record_) return {transform().position(), glm::vec3(0.0f)};
    const bp::Aabb box = PhysicsSystem::get().world.bounds(collider_id(*this));
    // Turns corners into centre and half size: from 1 to 3 along an axis gives centre 2 and half
    // size 1.
    return {(box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f};
}

glm::vec3 Collider::closest_point(const glm::vec3& p) const {
    if (!record_) return transform().position();
    return PhysicsSystem::get().world.closest_point(collider_id(*this), p);
}

void Collider::reflect(TypeBuilder<Collider>& t) {
    t.field("shape", &Collider::shape, {"box", "sphere", "capsule", "mesh", "plane"})
        .field("center", &Collider::center)
        .field("size", &Collider::size)
        .field("radius", &Collider::radius)
        .field("height", &Collider::height)
        .field("direction", &Collider::direction)
        .range(0, 2)  // the capsule's axis: x, y or z
        .field("mesh", &Collider::mesh)
        .field("is_trigger", &Collider::trigger_);
}
BRAWL_COMPONENT(Collider)

bool Bounds::contains(const glm::vec3& p) const {
    // The faces count as inside: with a box from 0 to 2, both 0 and 2 pass. A NaN coordinate fails
    // its comparison and gives false.
    return glm::all(glm::lessThanEqual(min(), p)) && glm::all(glm::lessThanEqual(p, max()));
}
// Each axis is clamped on its own, so a point inside comes back unchanged; with a box from 0 to 2
// on all axes, (3, 1, -1) gives (2, 1, 0).
glm::vec3 Bounds::closest_point(const glm::vec3& p) const { return glm::clamp(p, min(), max()); }

}  // namespace engine
