#pragma once
// A trigger volume that runs an operation of a target object ("DoorOpenPrisoner.DoorOpen",
// "MissionController.onfailcondition") when the hero enters it, after an optional delay.
#include <string>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/tasks.h"

class TouchCall : public engine::Component {
public:
    engine::ObjectRef target;
    std::string call;    // "Type.Operation", no argument
    float delay = 0.0f;  // game seconds between the touch and the call
    bool once = true;    // only the first touch calls
    bool touched = false;

    void on_trigger_enter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<TouchCall>& t) {
        t.field("target", &TouchCall::target)
            .field("call", &TouchCall::call)
            .field("delay", &TouchCall::delay)
            .field("once", &TouchCall::once)
            .field("touched", &TouchCall::touched);
    }

private:
    engine::Task call_after_delay();
};
