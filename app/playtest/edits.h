#pragma once
// `--set PATH.Component.field=VALUE`: a change of a field at frame 0 of every run, as a scenario's
// set step, to compare the matrix with and without it. `PATH.Component[1].field=VALUE` changes the
// object's second component of that type.
#include <string>
#include <vector>

#include "runtime/scenario_step.h"

namespace brawl::playtest {

// VALUE is JSON (7, 2.5, true, [0, 1, 0], "Run") or else a bare name (Run). Throws
// std::invalid_argument saying what is wrong with the text or with the field and its value.
engine::ScenarioStep parse_edit(const std::string& text);
std::vector<engine::ScenarioStep> parse_edits(const std::vector<std::string>& texts);

}  // namespace brawl::playtest
