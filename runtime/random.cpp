/*
 * Free functions that draw from the current run's generator, so each throws when no runtime
 * exists.
 */
#include "engine/random.h"

#include "runtime/runtime.h"

namespace engine::random {

int range(int lo, int hi) { return Runtime::current().rng().range(lo, hi); }
float range(float lo, float hi) { return Runtime::current().rng().range(lo, hi); }
float value() { return Runtime::current().rng().range(0.0f, 1.0f); }

}  // namespace engine::random
