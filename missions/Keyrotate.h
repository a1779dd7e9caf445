#pragma once
// Spins a collectible (a key) about its vertical axis at a steady rate.
#include "engine/object.h"
#include "engine/registry.h"

class Keyrotate : public engine::Component {
public:
    float RotationSpeed = 0.0f;  // degrees per game second

    void update() override;

    static void reflect(engine::TypeBuilder<Keyrotate>& t) { t.field("RotationSpeed", &Keyrotate::RotationSpeed); }
};
