#pragma once
// The clocks. Game time is real time multiplied by the global time scale.
#include <cstdint>

namespace engine::time {

// Game seconds of this frame (frame time x time scale); the fixed step inside fixed_update.
float delta();
// Real seconds of this frame, unaffected by the time scale.
float unscaled_delta();
// The fixed physics step, 0.02 s of game time.
float fixed_delta();
// Game seconds since the process started, across scenes.
double game_time();
// Real seconds since the process started.
double real_time();
// Game seconds since the current scene finished loading.
double time_since_level_load();
float time_scale();
// One global value; the last writer wins. Negative and non-finite values are refused.
void set_time_scale(float scale);
int64_t frame_count();

}  // namespace engine::time
