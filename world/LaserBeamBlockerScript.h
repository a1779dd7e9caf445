#pragma once
// An obstacle that sweeps sideways between world x = -4 and x = 4, pausing a frame at each turn.
// The turn points are absolute, whatever the start position.
#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/registry.h"

class LaserBeamBlockerScript : public engine::Component {
public:
    static constexpr float turn_x = 4.0f;

    float BlockerMoveSpeed = 10.0f;
    bool movingUp = false;
    glm::vec3 moveUpDirection{-1, 0, 0};   // own axes
    glm::vec3 moveDownDirection{1, 0, 0};  // own axes

    void update() override;

    static void reflect(engine::TypeBuilder<LaserBeamBlockerScript>& t) {
        t.field("BlockerMoveSpeed", &LaserBeamBlockerScript::BlockerMoveSpeed)
            .field("movingUp", &LaserBeamBlockerScript::movingUp)
            .field("moveUpDirection", &LaserBeamBlockerScript::moveUpDirection)
            .field("moveDownDirection", &LaserBeamBlockerScript::moveDownDirection);
    }
};
