/*
 * Keeps each object's local position, rotation and scale, and works out the world pose from them
 * and the parent chain only when asked. A setter that takes world values converts them into the
 * parent's space, stores the local ones and calls touch(), which stamps a new version and drops
 * the cached poses below. The rotation is cached separately from the matrix, so reading a
 * direction does not build matrices. Version numbers come from one clock shared by all transforms,
 * so the largest along a parent chain tells when the world pose last changed.
 */
#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/object.h"

namespace engine {
namespace {

uint64_t g_transform_clock = 0;
// Counts placements under a parent, apart from pose changes, so a later placement has a higher
// number.
uint64_t g_place_clock = 0;

glm::quat euler_to_quat(const glm::vec3& deg) {
    const glm::vec3 r = glm::radians(deg);
    // Z first, then X, then Y: yaw applied last, as game content expects of Euler angles.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Brings an angle into 0 to 360, the end left out: -90 gives 270. A tiny negative angle plus 360
// can round to 360 itself, so values from 359.9999 up become 0.
float wrap_degrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 359.9999f) d = 0.0f;
    return d;
}

glm::vec3 quat_to_euler(const glm::quat& q) {
    // Inverse of euler_to_quat (Y * X * Z).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm indexes a matrix by column, then row, so m[2][1] is row 1 of column 2, which holds minus
    // the sine of X.
    float x, y, z;
    const float sx = -m[2][1];  // row 1, column 2 of the rotation matrix
    // Near a pitch of 90 degrees, Y and Z turn about the same axis and cannot be told apart, so Z
    // is set to 0 and Y takes both. Y 30 with Z 10 comes back as Y 20 here, and as Y 40 at the
    // opposite pole.
    if (sx >= 0.99999f) {
        x = glm::half_pi<float>();
        y = std::atan2(m[1][0], m[0][0]);
        z = 0;
    } else if (sx <= -0.99999f) {
        x = -glm::half_pi<float>();
        y = std::atan2(-m[1][0], m[0][0]);
        z = 0;
    } else {
        // asin keeps X within 90 degrees of level, so other angles can come back for the same
        // rotation: (100, 0, 0) reads as (80, 180, 180).
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    return {wrap_degrees(glm::degrees(x)), wrap_degrees(glm::degrees(y)), wrap_degrees(glm::degrees(z))};
}

}  // namespace

glm::quat quat_from_euler(const glm::vec3& degrees) { return euler_to_quat(degrees); }
glm::vec3 euler_from_quat(const glm::quat& q) { return quat_to_euler(q); }

Transform::~Transform() = default;

void Transform::mark_placed() { placed_ = ++g_place_clock; }

// Every change to a local value or to the parent must end here, or cached world poses and versions
// go stale.
void Transform::touch() {
    version_ = ++g_transform_clock;
    invalidate();
}

// Stopping at an invalid rotation cannot miss a valid descendant: working out a child's pose first
// makes its parent's rotation valid. Repeated moves without a read in between therefore do not
// walk the subtree again.
void Transform::invalidate() {
    if (!rotation_valid_) return;  // the matrix and its inverse are never valid without it
    world_valid_ = rotation_valid_ = inverse_valid_ = false;
    for (Transform* child : children_) child->invalidate();
}

const Transform::WorldPose& Transform::world() const {
    if (world_valid_) return world_;
    // Scale is applied first, then rotation, then translation, and the parent's matrix last.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
                            glm::scale(glm::mat4(1.0f), local_scale_);
    if (parent_) {
        const WorldPose& p = parent_->world();
        // The larger version wins, so moving an ancestor also changes the version seen here.
        world_ = {p.matrix * local, p.rotation * local_rotation_, std::max(version_, p.version)};
    } else {
        world_ = {local, local_rotation_, version_};
    }
    world_valid_ = rotation_valid_ = true;
    return world_;
}

// The same product as the full pose's, so either way gives the same bits.
const glm::quat& Transform::world_rotation() const {
    if (rotation_valid_) return world_.rotation;
    if (parent_) {
        // This call must come before the next line: it brings the parent's world_.version up to
        // date, even while the parent's matrix stays invalid.
        world_.rotation = parent_->world_rotation() * local_rotation_;
        world_.version = std::max(version_, parent_->world_.version);
    } else {
        world_.rotation = local_rotation_;
        world_.version = version_;
    }
    rotation_valid_ = true;
    return world_.rotation;
}

const glm::mat4& Transform::world_to_local() const {
    if (inverse_valid_) return inverse_;
    inverse_ = glm::inverse(world().matrix);
    inverse_valid_ = true;
    return inverse_;
}

// Walks up to the first worked-out pose rather than working one out: the physics asks every
// collider's version each step, and a moved one is often not asked for its pose before it moves
// again.
uint64_t Transform::version() const {
    // With an own version of 7, an uncached parent at 9 and a cached grandparent at 5, the result
    // is 9. A cached pose ends the walk because its version already covers everything above it.
    uint64_t v = 0;
    for (const Transform* t = this; t; t = t->parent_) {
        if (t->rotation_valid_) return std::max(v, t->world_.version);
        v = std::max(v, t->version_);
    }
    return v;
}

void Transform::set_local_position(const glm::vec3& p) {
    local_position_ = p;
    touch();
}
void Transform::set_local_rotation(const glm::quat& q) {
    // Normalised so that rounding errors do not build up when rotations are multiplied onto the
    // stored one again and again.
    local_rotation_ = glm::normalize(q);
    touch();
}
void Transform::set_local_scale(const glm::vec3& s) {
    local_scale_ = s;
    touch();
}

glm::mat4 Transform::local_to_world() const { return world().matrix; }

// Needs the parent's matrix only, so this transform's own pose is not worked out.
glm::vec3 Transform::position() const {
    return parent_ ? parent_->transform_point(local_position_) : local_position_;
}

glm::quat Transform::rotation() const { return world_rotation(); }

// Multiplies the scales axis by axis and ignores rotations, so below a rotated, unevenly scaled
// parent it does not describe the full matrix.
glm::vec3 Transform::lossy_scale() const {
    return parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_;
}

void Transform::set_position(const glm::vec3& p) {
    local_position_ = parent_ ? parent_->inverse_transform_point(p) : p;
    touch();
}

void Transform::set_rotation(const glm::quat& q) {
    // Solves parent rotation * local = q for the local rotation.
    local_rotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    touch();
}

glm::vec3 Transform::euler_angles() const { return quat_to_euler(rotation()); }
glm::vec3 Transform::local_euler_angles() const { return quat_to_euler(local_rotation_); }
void Transform::set_euler_angles(const glm::vec3& d) { set_rotation(euler_to_quat(d)); }
void Transform::set_local_euler_angles(const glm::vec3& d) { set_local_rotation(euler_to_quat(d)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

// Takes the shortest turn from +Z to the direction, replacing the old rotation, roll included. A
// direction of almost no length leaves the transform alone.
void Transform::set_forward(const glm::vec3& dir) {
    if (glm::length(dir) < 1e-6f) return;
    set_rotation(glm::rotation(glm::vec3(0, 0, 1), glm::normalize(dir)));
}

void Transform::translate(const glm::vec3& offset, Space space) {
    // A Self offset is turned by the rotation but not scaled, so its length stays in world units.
    set_position(position() + (space == Space::Self ? rotation() * offset : offset));
}

void Transform::rotate(const glm::vec3& euler_degrees, Space space) {
    const glm::quat q = euler_to_quat(euler_degrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) set_local_rotation(local_rotation_ * q);
    else set_rotation(q * rotation());
}

void Transform::rotate(const glm::vec3& axis, float degrees, Space space) {
    if (glm::length(axis) < 1e-9f) return;
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self) set_local_rotation(local_rotation_ * q);
    else set_rotation(q * rotation());
}

void Transform::rotate_around(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    if (glm::length(axis) < 1e-9f) return;
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Both position and rotation turn by q, so the object keeps the same side towards the point.
    // About the origin, 90 degrees around Y takes (1, 0, 0) to (0, 0, -1).
    set_position(point + q * (position() - point));
    set_rotation(q * rotation());
}

void Transform::look_at(const glm::vec3& target, const glm::vec3& world_up) {
    glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = world_up;
    // An up vector almost parallel to the view direction leaves the sideways axis undefined, so +Z
    // stands in, as when looking straight up with Y as up.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // quatLookAtLH points +Z at the direction, the convention of this engine.
    set_rotation(glm::quatLookAtLH(dir, up));
}

void Transform::look_at(const Transform& target, const glm::vec3& world_up) { look_at(target.position(), world_up); }

glm::vec3 Transform::transform_point(const glm::vec3& p) const { return glm::vec3(local_to_world() * glm::vec4(p, 1.0f)); }
glm::vec3 Transform::transform_direction(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::inverse_transform_point(const glm::vec3& p) const {
    return glm::vec3(world_to_local() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::inverse_transform_direction(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::set_parent(Transform* parent, bool world_stays) {
    // Refuses the present parent, the transform itself and its own descendants; a loop would make
    // the walks up the parents endless.
    if (parent == parent_ || parent == this || (parent && parent->is_child_of(*this))) return;
    // The world values have to be read before parent_ changes, as they are worked out through it.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossy_scale();
    if (parent_) {
        auto& siblings = parent_->children_;
        // Erasing keeps the order of the remaining siblings, while the new parent gets this child
        // last.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        mark_placed();
    }
    if (world_stays) {
        set_position(wp);
        set_rotation(wr);
        const glm::vec3 ps = parent_ ? parent_->lossy_scale() : glm::vec3(1.0f);
        // A world scale of 2 under a parent scaled by 4 gives a local 0.5. The lower bound avoids
        // dividing by a zero scale.
        local_scale_ = ws / glm::max(ps, glm::vec3(1e-6f));
    }
    // Needed even after the setters above: the scale was written directly, and without world_stays
    // nothing else has dropped the old parent's pose.
    touch();
    game_object().on_parent_changed();
}

Transform* Transform::child(int i) const {
    return i >= 0 && i < child_count() ? children_[static_cast<size_t>(i)] : nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Counts the transform itself as its own child, as the walk starts at this.
bool Transform::is_child_of(const Transform& ancestor) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

Transform* Transform::find(std::string_view path) const {
    GameObject* o = owner_->find_child(path);
    return o ? &o->transform() : nullptr;
}

}  // namespace engine
