#pragma once
// Spins its object about its own y axis at 90 degrees per second.
#include "engine/object.h"
#include "engine/registry.h"

class ObjectRotaion : public engine::Component {
public:
    static constexpr float degrees_per_second = 90.0f;

    void update() override;
};
