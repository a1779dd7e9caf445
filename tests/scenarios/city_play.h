#pragma once
// The game's own City scene played as a person plays it. The hero stands at the scene's root
// once the level begins; the level is under way when the controls are up.
#include "testkit/level_player.h"

namespace city {

constexpr int build_index = 6;

class Run : public testkit::LevelPlayer {
public:
    explicit Run(int mission) : LevelPlayer("City", mission, "Player") {}

    bool tap_play() { return LevelPlayer::tap_play() && watch_until([&] { return shown("Level/Canvas/Controls"); }, 5); }
};

}  // namespace city
