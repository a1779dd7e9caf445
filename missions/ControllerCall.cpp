/*
 * Forwards the operation name together with this object's path as the caller.
 */
#include "missions/ControllerCall.h"

#include "missions/game_controller_call.h"

void ControllerCall::Call(std::string operation) { call_on_game_controller(operation, "ControllerCall on " + game_object().path()); }

BRAWL_COMPONENT(ControllerCall)
