#include "missions/ControllerCallOnShow.h"

#include "missions/game_controller_call.h"

void ControllerCallOnShow::on_enable() {
    if (shown_before_) return;
    shown_before_ = true;
    engine::start_task(*this, call_after_delay());
}

// A task, not a delayed call: it ends when the object is hidden, which drops the call.
engine::Task ControllerCallOnShow::call_after_delay() {
    if (delay > 0.0f) co_await engine::wait_seconds(delay);
    call_on_game_controller(call, "ControllerCallOnShow on " + game_object().path());
}

BRAWL_COMPONENT(ControllerCallOnShow)
