#pragma once
// The nesting that every reader of JSON text refuses (content, scenarios, animator controllers):
// readers of a value recurse, and the deepest content nests 13 levels.
#include <nlohmann/json.hpp>

namespace engine {

inline constexpr int max_json_depth = 200;

// For a parser callback: whether this event opens a container at or past the limit.
inline bool opens_too_deep(int depth, nlohmann::json::parse_event_t event) {
    const bool opens =
        event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start;
    return opens && depth >= max_json_depth;
}

}  // namespace engine
