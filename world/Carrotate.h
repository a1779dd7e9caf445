#pragma once
// Turns its object about its own y axis by `speed` degrees every frame: not scaled by the frame
// time, so it turns faster at higher frame rates.
#include "engine/object.h"
#include "engine/registry.h"

class Carrotate : public engine::Component {
public:
    float speed = 0.0f;  // degrees per frame

    void update() override;

    static void reflect(engine::TypeBuilder<Carrotate>& t) { t.field("speed", &Carrotate::speed); }
};
