/*
 * Forwards each clock query to the running Runtime and keeps no state here, so a runtime must
 * exist, save for the static fixed_delta; the time since level load is the game time less the
 * load's.
 */
#include "engine/time.h"

#include "runtime/runtime.h"

namespace engine::time {

float delta() { return Runtime::current().frame_delta(); }
float unscaled_delta() { return Runtime::current().unscaled_delta(); }
float fixed_delta() { return Runtime::fixed_delta; }
double game_time() { return Runtime::current().game_time(); }
double real_time() { return Runtime::current().real_time(); }
double time_since_level_load() { return Runtime::current().game_time() - Runtime::current().level_load_time(); }
float time_scale() { return Runtime::current().time_scale(); }
void set_time_scale(float scale) { Runtime::current().set_time_scale(scale); }
int64_t frame_count() { return Runtime::current().frame_count(); }

}  // namespace engine::time
