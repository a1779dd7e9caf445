#pragma once
// A shuttle slides its object back and forth along one world axis. The phase of the current
// leg is class-wide: every object of one shuttle class advances the same phase, so each class
// (MovementToX, MovementToZ1, ...) is its own instantiation with its own `t`. The phase lives
// for the process, across scene loads.
#include <algorithm>
#include <utility>

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/time.h"

template <class Self, int Axis, int LegsPerSecond>
class AxisShuttle : public engine::Component {
public:
    static inline float t = 0.0f;  // phase of the current leg, 0..1, shared by the class

    float min = -1.0f;  // world coordinate where the current leg starts
    float max = 1.0f;   // world coordinate where it ends

    void update() override {
        glm::vec3 p = transform().position();
        p[Axis] = min + (max - min) * std::clamp(t, 0.0f, 1.0f);
        transform().set_position(p);
        t += static_cast<float>(LegsPerSecond) * engine::time::delta();
        if (t > 1.0f) {
            std::swap(min, max);
            t = 0.0f;
        }
    }

    // Each class registers the reset of its own phase for every new run.
    static bool register_phase_reset() {
        engine::Registry::get().add_static_reset([] { t = 0.0f; });
        return true;
    }

    static void reflect(engine::TypeBuilder<Self>& b) {
        b.field("min", static_cast<float Self::*>(&AxisShuttle::min))
            .field("max", static_cast<float Self::*>(&AxisShuttle::max));
    }
};

