#pragma once
// Spins its object about its own z axis at `RotationSpeed` degrees per second.
#include "engine/object.h"
#include "engine/registry.h"

class rotation : public engine::Component {
public:
    float RotationSpeed = 0.0f;

    void update() override;

    static void reflect(engine::TypeBuilder<rotation>& t) { t.field("RotationSpeed", &rotation::RotationSpeed); }
};
