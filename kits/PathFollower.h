#pragma once
// The waypoint path follower: moves its object through the path's points in order at a set
// speed and stops at the last one. It moves only while enabled, so a scene that keeps it
// disabled holds the object until something enables it.
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"

class PathFollower : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> waypoints;
    float speed = 1.0f;               // world units per game second
    bool face_movement = true;        // turn towards the point being walked to

    void update() override;
    // Every point reached (a path of no points counts as done).
    bool finished() const { return next_ >= static_cast<int>(waypoints.size()); }

    static void reflect(engine::TypeBuilder<PathFollower>& t) {
        t.field("waypoints", &PathFollower::waypoints)
            .field("speed", &PathFollower::speed)
            .field("face_movement", &PathFollower::face_movement);
    }

private:
    int next_ = 0;
};
