#pragma once
// A street prop that explodes when the hero touches it and is hidden half a second later.
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"

class GenomeCollisionDetector : public engine::Component {
public:
    static constexpr float hide_delay = 0.5f;

    void on_collision_enter(const engine::Collision& collision) override;
    void offthis_obj();

    static void reflect(engine::TypeBuilder<GenomeCollisionDetector>& t) {
        t.op("offthis_obj", &GenomeCollisionDetector::offthis_obj);
    }
};
