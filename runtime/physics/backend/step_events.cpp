// The events of a step: which collider pairs touch now, against which touched the step before.
#include <algorithm>

#include "runtime/physics/backend/bullet_math.h"
#include "runtime/physics/backend/world_state.h"

namespace engine::backend::physics {
namespace {

// Within the contact offset, or pushed apart by the solver: a fast body is often stopped by a
// contact Bullet found just short of touching.
bool touches(const btManifoldPoint& p) { return p.getDistance() <= contact_offset || p.getAppliedImpulse() > 0.0f; }

// Nothing about a pair of sleepers can have changed, though Bullet may hold no manifold for it
// (it builds none for sleepers put back in the world) or one it did not refresh.
bool asleep(const TouchingPair& p) { return !p.objects[0]->isActive() && !p.objects[1]->isActive(); }

glm::vec3 velocity_before_step(const WorldState& s, uint32_t collider) {
    uint32_t body = s.colliders[collider].body;
    return body == no_slot ? glm::vec3(0.0f) : to_glm(s.bodies[body].velocity_before_step);
}

CollisionEnter collision_enter(const WorldState& s, const TouchingPair& p) {
    const ColliderRecord& a = s.colliders[p.lo];
    const ColliderRecord& b = s.colliders[p.hi];
    CollisionEnter e{s.collider_id(p.lo),
                     s.collider_id(p.hi),
                     a.user_id,
                     b.user_id,
                     s.body_id(a.body),
                     s.body_id(b.body),
                     {},
                     velocity_before_step(s, p.lo) - velocity_before_step(s, p.hi)};
    float side = p.swapped ? -1.0f : 1.0f;  // Bullet's normal points from body 1 to body 0
    for (int i = 0; i < p.manifold->getNumContacts(); ++i) {
        const btManifoldPoint& point = p.manifold->getContactPoint(i);
        if (!touches(point)) continue;
        btVector3 mid = point.getPositionWorldOnB() + point.m_normalWorldOnB * (point.getDistance() * 0.5f);
        e.contacts.push_back({to_glm(mid), to_glm(point.m_normalWorldOnB) * side, point.getDistance()});
    }
    return e;
}

TriggerEvent trigger_event(const WorldState& s, const TouchingPair& p, TriggerPhase phase) {
    bool lo_is_trigger = s.colliders[p.lo].trigger;
    uint32_t trigger = lo_is_trigger ? p.lo : p.hi, other = lo_is_trigger ? p.hi : p.lo;
    return {phase, s.collider_id(trigger), s.collider_id(other), s.colliders[trigger].user_id,
            s.colliders[other].user_id};
}

// Walks this step's pairs of one kind against the last step's, both sorted by key, keeping
// what still touches in `next`.
template <class OnNew, class OnKept, class OnGone>
void compare(const std::vector<TouchingPair>& found, bool trigger, const std::vector<TouchingPair>& before,
             std::vector<TouchingPair>& next, OnNew on_new, OnKept on_kept, OnGone on_gone) {
    next.clear();
    auto now = found.begin(), was = before.begin();
    auto skip_other_kind = [&] {
        while (now != found.end() && now->trigger != trigger) ++now;
    };
    skip_other_kind();
    while (now != found.end() || was != before.end()) {
        if (was == before.end() || (now != found.end() && now->key < was->key)) {
            on_new(*now);
            next.push_back(*now);
            ++now;
        } else if (now == found.end() || was->key < now->key) {
            if (asleep(*was)) {
                next.push_back(*was);
                next.back().manifold = nullptr;
            } else {
                on_gone(*was);
            }
            ++was;
        } else {
            on_kept(*now);
            next.push_back(*now);
            ++now;
            ++was;
        }
        skip_other_kind();
    }
}

}  // namespace

void WorldState::collect_events() {
    events.collisions.clear();
    events.triggers.clear();
    found.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0 || (!m->getBody0()->isActive() && !m->getBody1()->isActive())) continue;  // see asleep()
        // Every point of a manifold lies between the same two colliders.
        const btManifoldPoint& first = m->getContactPoint(0);
        uint32_t c0 = collider_at(m->getBody0(), first.m_index0);
        uint32_t c1 = collider_at(m->getBody1(), first.m_index1);
        if (c0 == no_slot || c1 == no_slot) continue;
        bool trigger = colliders[c0].trigger || colliders[c1].trigger;
        bool touching = false;
        for (int j = 0; j < points && !touching; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            touching = trigger ? p.getDistance() <= 0.0f : touches(p);  // a trigger needs a real overlap
        }
        if (!touching) continue;
        bool swapped = colliders[c1].serial < colliders[c0].serial;
        uint32_t lo = swapped ? c1 : c0, hi = swapped ? c0 : c1;
        found.push_back({{colliders[lo].serial, colliders[hi].serial},
                         lo,
                         hi,
                         {m->getBody0(), m->getBody1()},
                         m,
                         swapped,
                         trigger});
    }
    auto by_key = [](const TouchingPair& a, const TouchingPair& b) { return a.key < b.key; };
    std::stable_sort(found.begin(), found.end(), by_key);
    found.erase(std::unique(found.begin(), found.end(),
                            [](const TouchingPair& a, const TouchingPair& b) { return a.key == b.key; }),
                found.end());

    auto ignore = [](const TouchingPair&) {};
    compare(
        found, false, contacts, next,
        [&](const TouchingPair& p) { events.collisions.push_back(collision_enter(*this, p)); }, ignore, ignore);
    contacts.swap(next);
    compare(
        found, true, overlaps, next,
        [&](const TouchingPair& p) { events.triggers.push_back(trigger_event(*this, p, TriggerPhase::Enter)); },
        [&](const TouchingPair& p) { events.triggers.push_back(trigger_event(*this, p, TriggerPhase::Stay)); },
        [&](const TouchingPair& p) { events.triggers.push_back(trigger_event(*this, p, TriggerPhase::Exit)); });
    overlaps.swap(next);
    std::stable_sort(events.triggers.begin(), events.triggers.end(),
                     [](const TriggerEvent& a, const TriggerEvent& b) { return a.phase < b.phase; });
}

}  // namespace engine::backend::physics
