#pragma once
// A trigger zone that changes a camera's view distance when the hero walks in.
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"

class camracontrol : public engine::Component {
public:
    static constexpr float inner_far_clip = 50.0f;
    static constexpr float outer_far_clip = 100.0f;

    bool inner = false;
    bool outer = false;
    engine::ObjectRef Camra;

    void on_trigger_enter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<camracontrol>& t) {
        t.field("inner", &camracontrol::inner).field("outer", &camracontrol::outer).field("Camra", &camracontrol::Camra);
    }
};
