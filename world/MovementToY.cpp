#include "world/MovementToY.h"

#include <cmath>

#include "engine/time.h"

namespace {
// Rises from 0 to length and falls back, period 2 x length. A zero length stays at 0; a negative
// one mirrors the wave, so bounds given the wrong way round still move between them.
float ping_pong(float v, float length) {
    if (length == 0.0f || !std::isfinite(v) || !std::isfinite(length)) return 0.0f;
    if (length < 0.0f) return -ping_pong(v, -length);
    const float phase = std::fmod(std::abs(v), 2.0f * length);
    return length - std::abs(phase - length);
}
}  // namespace

float MovementToY::PingPong(float t, float minLength, float maxLength) {
    return ping_pong(t, maxLength - minLength) + minLength;
}

void MovementToY::update() {
    glm::vec3 p = transform().position();
    p.y = PingPong(static_cast<float>(engine::time::game_time()) * speed, min, max);
    transform().set_position(p);
}

BRAWL_COMPONENT(MovementToY)
