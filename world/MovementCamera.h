#pragma once
// Orbits its object around the point where `target` stood before the first frame.
#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/registry.h"

class MovementCamera : public engine::Component {
public:
    static constexpr float degrees_per_second = 20.0f;

    engine::ObjectRef target;
    float speedMove = 1.0f;
    glm::vec3 point{0.0f};  // orbit centre, taken once from target

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<MovementCamera>& t) {
        t.field("target", &MovementCamera::target).field("speedMove", &MovementCamera::speedMove);
    }

private:
    bool has_centre_ = false;
};
