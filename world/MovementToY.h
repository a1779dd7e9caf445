#pragma once
// Bobs its object up and down between `min` and `max` on the game clock, so every object of
// this class moves in step.
#include "engine/object.h"
#include "engine/registry.h"

class MovementToY : public engine::Component {
public:
    float speed = 1.0f;  // units per second
    float min = -1.0f;
    float max = 1.0f;

    void update() override;
    // Triangle wave between minLength and maxLength with slope ±1.
    static float PingPong(float t, float minLength, float maxLength);

    static void reflect(engine::TypeBuilder<MovementToY>& b) {
        b.field("speed", &MovementToY::speed).field("min", &MovementToY::min).field("max", &MovementToY::max);
    }
};
