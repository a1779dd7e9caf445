#pragma once
// The game's own content, started with a scenario.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "flow/scene_checks.h"
#include "testkit/testkit.h"

namespace menutest {

inline std::unique_ptr<testkit::Game> real_game(const nlohmann::json& scenario) {
    auto g = testkit::Game::from_folder(testkit::source_path("content"), scenario.dump());
    g->frames(1);
    return g;
}

}  // namespace menutest
