#pragma once
// The kick detector on a trigger volume at the hero's foot. While the hero plays its straight
// kick, a kick that meets a traffic car throws the car away and hides it 2 s later.
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"

class Kickcollidercontrols : public engine::Component {
public:
    static constexpr float hide_delay = 2.0f;

    engine::ObjectRef tempcar;  // the car kicked last

    void on_trigger_enter(engine::Collider& other) override;
    // Hides the car kicked last: two kicks within 2 s hide the second car twice.
    void offtempcar();

    static void reflect(engine::TypeBuilder<Kickcollidercontrols>& t) {
        t.field("tempcar", &Kickcollidercontrols::tempcar).op("offtempcar", &Kickcollidercontrols::offtempcar);
    }
};
