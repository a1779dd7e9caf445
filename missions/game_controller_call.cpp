/*
 * Looks the tagged object up afresh on each call, so no pointer is kept between calls, and leaves
 * splitting and running the name to call_named_operation.
 */
#include "missions/game_controller_call.h"

#include <string>

#include "engine/log.h"
#include "engine/object.h"
#include "missions/named_call.h"

bool call_on_game_controller(std::string_view type_and_operation, std::string_view caller) {
    engine::GameObject* controller = engine::find_with_tag("GameController");
    if (!controller) {
        const std::string call(type_and_operation);
        engine::log::warn_once(std::string(caller) + ": cannot call " + call + ": no object tagged GameController");
        return false;
    }
    return call_named_operation(controller, type_and_operation, caller);
}
