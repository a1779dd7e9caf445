// A controller's data: its names and the curves' samples (controller_reader.cpp reads it).
#include "runtime/animation/backend/controller.h"

#include <cmath>

namespace engine::backend::anim {

const char* param_type_name(ParamType type) {
    switch (type) {
        case ParamType::Int: return "int";
        case ParamType::Float: return "float";
        case ParamType::Bool: return "bool";
        case ParamType::Trigger: return "trigger";
    }
    return "?";
}

int ControllerData::find_parameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int ControllerData::find_state(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

const Curve* State::curve_for(int target) const {
    for (const Curve& c : curves)
        if (c.target == target) return &c;
    return nullptr;
}

CurveKey sample(const Curve& c, double t, bool loop) {
    // Keeps the fraction: 2.25 samples at 0.25, and exactly 1.0 at 0, the start of the next pass.
    if (loop) t -= std::floor(t);
    const std::vector<CurveKey>& k = c.keys;
    if (t <= k.front().t) return k.front();
    if (t >= k.back().t) return k.back();
    // Past the two returns t lies strictly between the first and last key, so the loop ends inside
    // the vector and a.t < b.t keeps the division below from zero.
    size_t i = 1;
    while (k[i].t < t) ++i;
    const CurveKey& a = k[i - 1];
    const CurveKey& b = k[i];
    const float f = static_cast<float>((t - a.t) / (b.t - a.t));
    // Euler angles are mixed number by number: halfway from 350 to 10 degrees is 180, not 0.
    return {static_cast<float>(t), glm::mix(a.position, b.position, f), glm::mix(a.rotation, b.rotation, f)};
}

}  // namespace engine::backend::anim
