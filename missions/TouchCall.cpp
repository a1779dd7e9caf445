#include "missions/TouchCall.h"

#include "engine/physics.h"
#include "missions/named_call.h"

void TouchCall::on_trigger_enter(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player") || (once && touched)) return;
    touched = true;
    engine::start_task(*this, call_after_delay());
}

// A task rather than a delayed call: the delay may be 0 and the call has a target of its own.
engine::Task TouchCall::call_after_delay() {
    if (delay > 0.0f) co_await engine::wait_seconds(delay);
    call_named_operation(target.get(), call, "TouchCall on " + game_object().path());
}

BRAWL_COMPONENT(TouchCall)
