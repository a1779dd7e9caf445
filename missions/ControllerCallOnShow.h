#pragma once
// Runs an operation of the scene's controllers ("RescueController.intial_timesetting" on the
// object tagged "GameController") `delay` seconds of game time after its object is first
// shown. Hidden before then, the call is dropped; later showings call nothing. The rescue
// scene starts its countdowns this way when the intro shot of a mission is over.
#include <string>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/tasks.h"

class ControllerCallOnShow : public engine::Component {
public:
    std::string call;     // "Type.Operation"
    float delay = 0.0f;  // seconds of game time after the first showing

    void on_enable() override;

    static void reflect(engine::TypeBuilder<ControllerCallOnShow>& t) {
        t.field("call", &ControllerCallOnShow::call).field("delay", &ControllerCallOnShow::delay);
    }

private:
    bool shown_before_ = false;
    engine::Task call_after_delay();
};
