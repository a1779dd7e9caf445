#pragma once
// UI toolkit scale animation: pulses its object's scale between two sizes to draw the eye.
#include "engine/registry.h"

class UiScaleAnimation : public engine::Component {
public:
    float minScale = 0.9f;
    float maxScale = 1.1f;
    float period = 1.0f;  // seconds of real time for one pulse

    void update() override;

    static void reflect(engine::TypeBuilder<UiScaleAnimation>& t) {
        t.field("minScale", &UiScaleAnimation::minScale)
            .field("maxScale", &UiScaleAnimation::maxScale)
            .field("period", &UiScaleAnimation::period);
    }
};
