#pragma once
// A component's field changed from outside the game (a scenario's `set` step, the inspector):
// only fields that hold a value of their own (numbers, bools, enums, colours, vectors), never
// references, assets, templates, text or lists, which content wires up; each value checked
// against the field's kind and range first; fields the game's rules overwrite stay as the rules
// leave them.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/registry.h"

namespace engine {

bool settable(const FieldInfo& f);
// Why a field is not settable, for one that is not.
std::string not_settable_reason(const FieldInfo& f);
// Why `value` cannot go into the field; empty when it can.
std::string set_refusal(const FieldInfo& f, const nlohmann::json& value);
// Writes a value set_refusal took.
void write_setting(const FieldInfo& f, Component& c, const nlohmann::json& value);

}  // namespace engine
