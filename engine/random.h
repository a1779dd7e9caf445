#pragma once
// The run's one seeded generator.
namespace engine::random {

// Uniform in [lo, hi): the upper bound is excluded. Returns lo when hi <= lo.
int range(int lo, int hi);
// Uniform in [lo, hi]: both bounds included.
float range(float lo, float hi);
// Uniform in [0, 1].
float value();

}  // namespace engine::random
