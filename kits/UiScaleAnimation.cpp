/*
 * Each update derives the scale afresh from the clock, so no progress is stored between calls.
 */
#include "kits/UiScaleAnimation.h"

#include <cmath>

#include "engine/time.h"

void UiScaleAnimation::update() {
    if (period <= 0.0f) return;
    const double phase = std::fmod(engine::time::real_time(), static_cast<double>(period)) / period;
    // Phase 0 gives t = 0 (minScale) and phase 0.5 gives t = 1 (maxScale).
    const float t = 0.5f - 0.5f * static_cast<float>(std::cos(phase * 2.0 * 3.14159265358979));
    transform().set_local_scale(glm::vec3(minScale + (maxScale - minScale) * t));
}

BRAWL_COMPONENT(UiScaleAnimation)
