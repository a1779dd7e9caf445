#pragma once
// Game state that outlives a scene: the mission index the gameplay scene plays.
#include <optional>

class GlobalScripts {
public:
    // 0-based mission of the gameplay scene; 4 at every start of the process, never stored.
    static int CurrLevelIndex;
    // The per-mission tables (the level clock's limits) cover indices 0 to MissionCount - 1.
    static constexpr int MissionCount = 13;

    // Coins paid for mission `index` (they replace the balance); none outside 0..9.
    static std::optional<int> MissionReward(int index);
};
