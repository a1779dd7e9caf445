#pragma once
// What a won mission leaves behind, the same in every level scene.
#include <gtest/gtest.h>

#include "flow/GlobalScripts.h"
#include "testkit/level_player.h"

namespace testkit {

// The success paid the mission's reward and saved the next mission and the level scene (its
// build index) to come back to; the game goes on with the next mission.
inline void expect_paid_and_next_open(const LevelPlayer& run, int mission, int build_index) {
    EXPECT_EQ(run.saved("coins"), mission_reward(mission));
    EXPECT_EQ(run.saved("Tank1"), mission + 2);
    EXPECT_EQ(run.saved("LevelOpen"), build_index);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, mission + 1);
}

}  // namespace testkit
