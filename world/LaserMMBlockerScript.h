#pragma once
// An obstacle that spins slowly in place about its own up axis.
#include "engine/object.h"
#include "engine/registry.h"

class LaserMMBlockerScript : public engine::Component {
public:
    float BlockerRotationSpeed = 2.0f;  // degrees per second

    void update() override;

    static void reflect(engine::TypeBuilder<LaserMMBlockerScript>& t) {
        t.field("BlockerRotationSpeed", &LaserMMBlockerScript::BlockerRotationSpeed);
    }
};
