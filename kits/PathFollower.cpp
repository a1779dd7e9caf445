/*
 * Spends each frame's travel distance along the waypoints, possibly passing several in one frame,
 * so that speed stays even across corners.
 */
#include "kits/PathFollower.h"

#include <glm/geometric.hpp>

#include "engine/log.h"
#include "engine/time.h"
#include "engine/transform.h"

void PathFollower::update() {
    float step = speed * engine::time::delta();
    auto& self = transform();
    while (step > 0.0f && !finished()) {
        const engine::Transform* point = waypoints[next_].get();
        if (!point) {
            engine::log::warn_once(*this, "waypoint " + std::to_string(next_) + " is not set; skipped");
            // Advancing past an unset point keeps the loop from spinning on it forever.
            ++next_;
            continue;
        }
        const glm::vec3 to = point->position() - self.position();
        const float distance = glm::length(to);
        if (face_movement) {
            const glm::vec3 flat{to.x, 0.0f, to.z};
            if (glm::length(flat) > 1e-4f) self.set_forward(glm::normalize(flat));
        }
        // With a step of 1.0 and a point 0.4 away, 0.6 is left for the next leg. A distance of
        // zero also lands here, so the division below is never by zero.
        if (distance <= step) {
            self.set_position(point->position());
            step -= distance;
            ++next_;
        } else {
            self.set_position(self.position() + to * (step / distance));
            step = 0.0f;
        }
    }
}

BRAWL_COMPONENT(PathFollower)
