#pragma once
// Runs an operation of a component on the object tagged "GameController", named as
// "Type.Operation". Content shared by several scenes (the level frame, enemy templates) reaches
// each scene's own controllers this way, since a template cannot name objects outside itself.
#include <string_view>

// Reports a missing controller, type or operation (each distinct report once); false then.
bool call_on_game_controller(std::string_view type_and_operation, std::string_view caller);
