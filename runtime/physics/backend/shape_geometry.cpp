/*
 * Answers nearest-point, sphere-overlap and ray questions about a single collider, and works out
 * its bounds, volume and moments of inertia. make_geometry reduces a definition to a Geometry, and
 * each public query then switches on its type. Boxes, spheres, capsules and planes are solved in
 * closed form around the origin, while mesh queries walk Bullet's triangle tree and measure the
 * triangles it reports. Nothing is kept between calls, so the one ordering rule is that a mesh
 * Geometry needs its mesh pointer set before it is queried for points, overlaps, rays or bounds.
 */
#include "runtime/physics/backend/shape_geometry.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "runtime/physics/backend/bullet_math.h"

namespace engine::backend::physics {
namespace {

// Stands for "unbounded" in the bounds of a plane without overflowing a rotation.
constexpr float unbounded = 1.0e18f;

glm::vec3 axis_vector(int axis) {
    glm::vec3 v{0.0f};
    v[axis] = 1.0f;
    return v;
}

// Clamping t keeps the result between the ends. A zero-length segment returns a, which is what
// lets a capsule with half_length 0 act as a sphere.
glm::vec3 closest_on_segment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    if (len2 <= 0.0f) return a;
    float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

glm::vec3 nearer(const glm::vec3& p, const glm::vec3& x, const glm::vec3& y) {
    return glm::dot(p - x, p - x) <= glm::dot(p - y, p - y) ? x : y;
}

// Ericson, Real-Time Collision Detection 5.1.5, by Voronoi regions.
glm::vec3 closest_on_triangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // Corner regions are tested first, then edges, and the face is what remains. d1 to d6 are the
    // offsets of p from a, b and c projected on ab and ac, and are reused by the later tests.
    glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    glm::vec3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // d1 - d3 is the squared length of ab, so the quotient is the fraction of the way to b. With
    // ab = (2,0,0) and p 0.5 along it, d1 = 1 and d3 = -3, giving 1/4.
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    glm::vec3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float sum = va + vb + vc;
    if (sum <= 0.0f) {  // a sliver: its nearest point lies on an edge
        return nearer(p, nearer(p, closest_on_segment(p, a, b), closest_on_segment(p, b, c)),
                      closest_on_segment(p, c, a));
    }
    // va, vb and vc are the unnormalised weights of a, b and c. Their sum is the squared length of
    // the cross product of ab and ac, so it vanishes with the triangle's area.
    return a + ab * (vb / sum) + ac * (vc / sum);
}

template <class F>
struct TriangleVisitor : btTriangleCallback {
    explicit TriangleVisitor(F f) : visit(std::move(f)) {}
    void processTriangle(btVector3* t, int, int) override { visit(to_glm(t[0]), to_glm(t[1]), to_glm(t[2])); }
    F visit;
};

// The tree compares bounding boxes, so f may also receive triangles that miss the lo-hi box.
// Callers must measure each one themselves.
template <class F>
void for_triangles_near(const btBvhTriangleMeshShape& mesh, const glm::vec3& lo, const glm::vec3& hi, F f) {
    TriangleVisitor<F> visitor(std::move(f));
    mesh.processAllTriangles(&visitor, bt(lo), bt(hi));
}

float distance_to_box(const glm::vec3& p, const glm::vec3& lo, const glm::vec3& hi) {
    return glm::length(p - glm::clamp(p, lo, hi));
}

// Searches a box around p that doubles until the nearest triangle found lies inside it: only
// then can no triangle outside the box be nearer.
glm::vec3 closest_on_mesh(const btBvhTriangleMeshShape& mesh, const glm::vec3& p) {
    glm::vec3 lo = to_glm(mesh.getLocalAabbMin()), hi = to_glm(mesh.getLocalAabbMax());
    float diagonal = glm::length(hi - lo);
    float outside = distance_to_box(p, lo, hi);
    // Starts just past the mesh's bounds. For p 2 away from a mesh with diagonal 10, reach is 2 +
    // 0.1 + 0.001 = 2.101; the last term keeps it above zero for a point-sized mesh.
    float reach = outside + 0.01f * diagonal + 1.0e-3f;
    for (;;) {
        float best2 = std::numeric_limits<float>::infinity();
        glm::vec3 best = p;
        for_triangles_near(mesh, p - glm::vec3(reach), p + glm::vec3(reach),
                           [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
                               glm::vec3 q = closest_on_triangle(p, a, b, c);
                               float d2 = glm::dot(q - p, q - p);
                               if (d2 < best2) best2 = d2, best = q;
                           });
        // The search box's corners stick out past reach, so a triangle found there may be farther
        // than one not yet reported, hence the distance test. No point of the mesh is farther than
        // outside + diagonal, so the second test ends the search even if nothing was found, and p
        // itself is returned.
        if (best2 <= reach * reach || reach > outside + diagonal) return best;
        reach *= 2.0f;
    }
}

// Solves the quadratic for a unit d, whose leading term is then 1. From (3,0,0) toward -x at a
// unit sphere on the origin, b = -3, c = 8 and disc = 1, so t = 2.
bool ray_sphere(const glm::vec3& center, float radius, const glm::vec3& o, const glm::vec3& d, float max_t,
                LocalHit& hit) {
    glm::vec3 oc = o - center;
    float b = glm::dot(oc, d);
    float c = glm::dot(oc, oc) - radius * radius;
    if (c <= 0.0f || b > 0.0f) return false;  // starts inside, or points away
    float disc = b * b - c;
    if (disc < 0.0f) return false;
    float t = -b - std::sqrt(disc);
    if (t > max_t) return false;
    hit.distance = t;
    // A zero radius has no outward direction to divide out, so the normal faces back along the
    // ray.
    hit.normal = radius > 0.0f ? (oc + d * t) / radius : -d;
    return true;
}

// Clips the ray against the three pairs of faces: it is inside the box between the latest entry
// and the earliest exit. A start inside or on the surface is no hit.
bool ray_box(const glm::vec3& h, const glm::vec3& o, const glm::vec3& d, float max_t, LocalHit& hit) {
    if (glm::all(glm::lessThanEqual(glm::abs(o), h))) return false;
    float near = -std::numeric_limits<float>::infinity(), far = std::numeric_limits<float>::infinity();
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces, the ray is either always between them or never, and
        // dividing by d[i] would be meaningless.
        if (std::abs(d[i]) < 1.0e-12f) {
            if (std::abs(o[i]) > h[i]) return false;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        // The axis entered last is the face struck. With h = 1 on each axis, from (3,0,0) toward
        // -x, x gives near = 2 and far = 4, and the normal becomes +x because d.x is negative.
        if (t1 > near) near = t1, axis = i;
        far = std::min(far, t2);
        if (near > far) return false;
    }
    // The axis stays -1 if every component of d was skipped, and a negative near means the box
    // lies behind the start.
    if (axis < 0 || near < 0.0f || near > max_t) return false;
    hit.distance = near;
    hit.normal = glm::vec3(0.0f);
    hit.normal[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    return true;
}

// The first of: either end sphere, or the side of the core cylinder between the ends.
bool ray_capsule(const Geometry& g, const glm::vec3& o, const glm::vec3& d, float max_t, LocalHit& hit) {
    glm::vec3 u = axis_vector(g.axis);
    glm::vec3 a = -u * g.half_length, b = u * g.half_length;
    glm::vec3 core = closest_on_segment(o, a, b);
    if (glm::dot(o - core, o - core) <= g.radius * g.radius) return false;
    bool found = false;
    LocalHit end;
    for (const glm::vec3& c : {a, b}) {
        // Passing the best distance so far as the limit keeps the nearer hit. A sphere's entry can
        // be buried inside the capsule, but as the ray starts outside, it then crossed another of
        // the surfaces sooner, and that one wins.
        if (ray_sphere(c, g.radius, o, d, found ? hit.distance : max_t, end)) hit = end, found = true;
    }
    glm::vec3 oa = o - a;
    // Dropping the parts along the axis turns the side into a circle in the plane across it.
    // d_side is no longer unit length, so qa stays in the formula below.
    glm::vec3 d_side = d - u * glm::dot(d, u), o_side = oa - u * glm::dot(oa, u);
    float qa = glm::dot(d_side, d_side);
    if (g.half_length > 0.0f && qa > 1.0e-12f) {
        float qb = glm::dot(o_side, d_side);
        float qc = glm::dot(o_side, o_side) - g.radius * g.radius;
        float disc = qb * qb - qa * qc;
        if (disc >= 0.0f) {
            float t = (-qb - std::sqrt(disc)) / qa;
            // Measured from end a, so 0 to 2 * half_length spans the cylinder. Hits on the
            // infinite cylinder beyond that belong to the end spheres or are misses.
            float along = glm::dot(oa + d * t, u);
            if (t >= 0.0f && t <= (found ? hit.distance : max_t) && along >= 0.0f && along <= 2.0f * g.half_length) {
                hit.distance = t;
                hit.normal = glm::normalize(o_side + d_side * t);
                found = true;
            }
        }
    }
    return found;
}

// With no flags set, Bullet reports both sides of a triangle and turns the normal toward the ray's
// start.
struct MeshRay : btTriangleRaycastCallback {
    MeshRay(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, kF_None) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
        hit_normal = normal;
        hit = true;
        return fraction;  // later triangles must be nearer
    }
    btVector3 hit_normal{0, 0, 0};
    bool hit = false;
};

bool ray_mesh(btBvhTriangleMeshShape& mesh, const glm::vec3& o, const glm::vec3& d, float max_t, LocalHit& hit) {
    // max_t must be finite: infinity times a zero component of d is NaN.
    btVector3 from = bt(o), to = bt(o + d * max_t);
    MeshRay ray(from, to);
    mesh.performRaycast(&ray, from, to);
    if (!ray.hit) return false;
    // The fraction runs along from-to, so 0.25 with max_t = 40 is a distance of 10.
    hit.distance = ray.m_hitFraction * max_t;
    hit.normal = glm::normalize(to_glm(ray.hit_normal));
    return true;
}

}  // namespace

Geometry make_geometry(const ShapeDef& def) {
    Geometry g;
    g.type = def.type;
    g.half_extents = def.half_extents;
    g.radius = def.radius;
    g.axis = static_cast<int>(def.axis);
    // height includes both caps: height 2 and radius 0.5 leave 0.5. A height shorter than the caps
    // would go negative, so it is clamped and the capsule becomes a sphere.
    g.half_length = std::max(0.0f, def.height * 0.5f - def.radius);
    return g;
}

// Solid shapes return p itself when it is inside, so a zero distance means contained. A mesh is
// only a surface: a point it encloses still gets a point on a triangle.
glm::vec3 closest_point(const Geometry& g, const glm::vec3& p) {
    switch (g.type) {
        case ShapeType::Box:
            return glm::clamp(p, -g.half_extents, g.half_extents);
        case ShapeType::Sphere: {
            float len = glm::length(p);
            return len <= g.radius ? p : p * (g.radius / len);
        }
        case ShapeType::Capsule: {
            glm::vec3 u = axis_vector(g.axis);
            glm::vec3 core = closest_on_segment(p, -u * g.half_length, u * g.half_length);
            glm::vec3 out = p - core;
            float len = glm::length(out);
            return len <= g.radius ? p : core + out * (g.radius / len);
        }
        case ShapeType::Plane:
            return p.y <= 0.0f ? p : glm::vec3(p.x, 0.0f, p.z);
        case ShapeType::Mesh:
            return closest_on_mesh(*g.mesh, p);
    }
    return p;
}

bool overlaps_sphere(const Geometry& g, const glm::vec3& center, float radius) {
    if (g.type != ShapeType::Mesh) {
        glm::vec3 q = closest_point(g, center);
        return glm::dot(q - center, q - center) <= radius * radius;
    }
    bool touched = false;
    // One box of the sphere's size is enough here, which spares the growing search of
    // closest_on_mesh. A sphere enclosed by the mesh without reaching a triangle does not overlap.
    for_triangles_near(*g.mesh, center - glm::vec3(radius), center + glm::vec3(radius),
                       [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
                           glm::vec3 q = closest_on_triangle(center, a, b, c);
                           touched = touched || glm::dot(q - center, q - center) <= radius * radius;
                       });
    return touched;
}

// hit is written only when the result is true.
bool raycast(const Geometry& g, const glm::vec3& origin, const glm::vec3& direction, float max_distance,
             LocalHit& hit) {
    switch (g.type) {
        case ShapeType::Box:
            return ray_box(g.half_extents, origin, direction, max_distance, hit);
        case ShapeType::Sphere:
            return ray_sphere(glm::vec3(0.0f), g.radius, origin, direction, max_distance, hit);
        case ShapeType::Capsule:
            return ray_capsule(g, origin, direction, max_distance, hit);
        case ShapeType::Plane: {
            // The plane is the solid half-space below y = 0. From y = 2 with direction.y = -0.5, t
            // is 4.
            if (origin.y <= 0.0f || direction.y >= 0.0f) return false;
            float t = -origin.y / direction.y;
            if (t > max_distance) return false;
            hit.distance = t;
            hit.normal = {0.0f, 1.0f, 0.0f};
            return true;
        }
        case ShapeType::Mesh:
            return ray_mesh(*g.mesh, origin, direction, max_distance, hit);
    }
    return false;
}

Aabb local_bounds(const Geometry& g) {
    switch (g.type) {
        case ShapeType::Box:
            return {-g.half_extents, g.half_extents};
        case ShapeType::Sphere:
            return {glm::vec3(-g.radius), glm::vec3(g.radius)};
        case ShapeType::Capsule: {
            // Radius 0.5 and half_length 1 along y give (0.5, 1.5, 0.5).
            glm::vec3 e = glm::vec3(g.radius) + axis_vector(g.axis) * g.half_length;
            return {-e, e};
        }
        case ShapeType::Plane:
            return {glm::vec3(-unbounded), glm::vec3(unbounded, 0.0f, unbounded)};
        case ShapeType::Mesh:
            return {to_glm(g.mesh->getLocalAabbMin()), to_glm(g.mesh->getLocalAabbMax())};
    }
    return {};
}

float volume(const Geometry& g) {
    constexpr float pi = std::numbers::pi_v<float>;
    float r = g.radius;
    switch (g.type) {
        case ShapeType::Box:
            return 8.0f * g.half_extents.x * g.half_extents.y * g.half_extents.z;
        case ShapeType::Sphere:
            return 4.0f / 3.0f * pi * r * r * r;
        case ShapeType::Capsule:
            return pi * r * r * 2.0f * g.half_length + 4.0f / 3.0f * pi * r * r * r;
        case ShapeType::Plane:
        case ShapeType::Mesh:
            // Neither has a solid volume here, so a caller dividing by the result must allow for
            // zero.
            return 0.0f;
    }
    return 0.0f;
}

glm::vec3 principal_inertia(const Geometry& g, float mass) {
    float r = g.radius;
    switch (g.type) {
        case ShapeType::Box: {
            glm::vec3 h2 = g.half_extents * g.half_extents;
            // The usual m/12 with full sides becomes m/3 with half sides. Mass 3 and half extents
            // (1,2,3) give (13,10,5).
            return mass / 3.0f * glm::vec3(h2.y + h2.z, h2.x + h2.z, h2.x + h2.y);
        }
        case ShapeType::Sphere:
            return glm::vec3(0.4f * mass * r * r);
        case ShapeType::Capsule: {
            // A cylinder and two hemispheres sharing the mass by volume.
            float len = 2.0f * g.half_length;
            // Both volumes are divided by pi * r * r, which cancels in the ratio. Radius 0.75 and
            // len 1 make each 1, so the mass splits evenly.
            float cylinder = len, caps = 4.0f / 3.0f * r;
            float m_cyl = mass * cylinder / (cylinder + caps), m_caps = mass - m_cyl;
            float along = m_cyl * r * r / 2.0f + m_caps * 0.4f * r * r;
            // Each hemisphere's centre of mass lies 3/8 r beyond the cylinder's end, and moving
            // its inertia to the capsule's centre yields the 0.375 * len * r term. At len 0 this
            // falls back to the sphere's 0.4 * m * r * r.
            float across = m_cyl * (len * len / 12.0f + r * r / 4.0f) +
                           m_caps * (0.4f * r * r + len * len / 4.0f + 0.375f * len * r);
            glm::vec3 inertia(across);
            inertia[g.axis] = along;
            return inertia;
        }
        case ShapeType::Plane:
        case ShapeType::Mesh:
            return glm::vec3(0.0f);
    }
    return glm::vec3(0.0f);
}

}  // namespace engine::backend::physics
