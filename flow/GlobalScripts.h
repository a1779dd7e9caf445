#pragma once
// Game state that outlives a scene: the mission index the gameplay scene plays.
#include <optional>

class GlobalScripts {
public:
    // 0-based mission of the gameplay scene; 4 at every start of the process, never stored.
    static int CurrLevelIndex;

    // Coins paid for mission `index` (they replace the balance); none outside 0..9.
    static std::optional<int> MissionReward(int index);
};
