// The step vocabulary: what a file holds reads into a step and writes back as the same JSON, so a
// recording of the page's or the autopilot's inputs is a scenario `brawl run` reads as written.
#include <gtest/gtest.h>

#include "runtime/content/where.h"
#include "runtime/scenario_step.h"

namespace {

using nlohmann::json;

TEST(ScenarioStep, EveryKindWritesBackAsItWasRead) {
    // As the recorders write them: times, points and axes are doubles.
    const char* steps[] = {
        R"({"at": 0.5, "tap": "Canvas/Go"})",
        R"({"at": 1.0, "tap": [640.5, 12.0], "screen": [1422.0, 720.0]})",
        R"({"at": 1.25, "joystick": [0.25, -1.0]})",
        R"({"at": 2.0, "key": "Space", "hold": 0.5})",
        R"({"at": 2.0, "button": "Fly", "hold": 0.016666666666666666})",
        R"({"at": 3.0, "call": "ParticleSystem.Play"})",
        R"({"at": 3.0, "call": "#Player/HitPointReceiver.take_damage", "args": [4]})",
        R"({"at": 3.0, "call": "GameManager.OnFailAfter", "args": [1.5]})",
        R"({"at": 4.0, "move": "Hero", "to": [1.0, 2.0, 3.0]})",
        R"({"at": 4.0, "move": "Hero", "to": "#Enemy", "offset": [0.0, 0.0, -1.5]})",
        R"({"at": 5.0, "probe": "#Player"})",
    };
    for (const char* text : steps) {
        const json j = json::parse(text);
        const engine::ScenarioStep step = engine::ScenarioStep::read(j, engine::Where("s.json", "/steps/0"));
        EXPECT_EQ(step.to_json().dump(), j.dump()) << text;
    }
}

}  // namespace
