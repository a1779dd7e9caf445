#include "flow/GlobalScripts.h"

#include "engine/registry.h"

int GlobalScripts::CurrLevelIndex = 4;

std::optional<int> GlobalScripts::MissionReward(int index) {
    if (index < 0 || index > 9) return std::nullopt;
    return 100 + 150 * index;
}

namespace {
// Every run starts as a fresh process: at mission 4, and a scenario's "mission" lands here.
[[maybe_unused]] const bool reset_mission = [] {
    auto& registry = engine::Registry::get();
    registry.add_static_reset([] { GlobalScripts::CurrLevelIndex = 4; });
    registry.set_mission = [](int index) { GlobalScripts::CurrLevelIndex = index; };
    registry.mission_count = GlobalScripts::MissionCount;
    return true;
}();
}  // namespace
