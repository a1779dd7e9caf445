#pragma once
// Runs a no-argument operation, named "Type.Operation", of a component on a scene object: how
// content wires its triggers and shared templates to the scene's doors, mines and controllers.
#include <string_view>

#include "engine/object.h"

// Reports a missing target, component or operation (each distinct report once); false then.
bool call_named_operation(engine::GameObject* target, std::string_view type_and_operation, std::string_view caller);

