#pragma once
// Shared by the animation backend tests: controllers from JSON text and what evaluate() reports.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/animation/backend/controller.h"
#include "runtime/animation/backend/instance.h"

namespace engine::backend::anim::testing {

inline std::shared_ptr<const ControllerData> controller(std::string_view json) {
    ParseResult r = parse_controller(json, "test.json");
    // gtest reports the exception as the test's failure.
    if (!r.controller) throw std::runtime_error(r.error);
    return r.controller;
}

inline std::vector<std::string> entered(const std::vector<Notice>& notices) {
    std::vector<std::string> names;
    for (const Notice& n : notices)
        if (n.kind == Notice::Kind::StateEntered) names.push_back(n.state);
    return names;
}

inline std::vector<std::string> operations(const std::vector<Notice>& notices) {
    std::vector<std::string> names;
    for (const Notice& n : notices)
        if (n.kind == Notice::Kind::Event) names.push_back(n.operation);
    return names;
}

// Evaluates in frames of dt for the given seconds and gathers every report.
inline std::vector<Notice> run(ControllerInstance& c, float seconds, float dt = 1.0f / 60.0f) {
    std::vector<Notice> all;
    for (float t = 0.0f; t + dt / 2 < seconds; t += dt) {
        std::vector<Notice> step = c.evaluate(dt);
        all.insert(all.end(), step.begin(), step.end());
    }
    return all;
}

}  // namespace engine::backend::anim::testing
