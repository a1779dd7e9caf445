// Warnings told once: a complaint that names its object reaches the log once per object, one that
// names none once per run, however often the components repeat it and across scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/scenes.h"
#include "testkit/testkit.h"

namespace {

// Start1 complains in awake; the level clock, a street enemy and a patrol walker on every frame;
// none has its references set.
const char* unset_references = R"({"objects": [
  {"name": "EnvA", "components": [{"type": "Start1"}]},
  {"name": "EnvB", "components": [{"type": "Start1"}]},
  {"name": "ClockA", "components": [{"type": "TimeController"}]},
  {"name": "ClockB", "components": [{"type": "TimeController"}]},
  {"name": "Thug", "components": [{"type": "FightingPed"}]},
  {"name": "Walker", "components": [{"type": "NavMeshMovementPoints", "canMove": true}]}
]})";

struct Told {
    long log_lines = 0;
    long trace_events = 0;
};

Told told(testkit::Game& g, const std::string& text) {
    Told t;
    const auto& lines = g.rt().log_lines();
    t.log_lines = std::count(lines.begin(), lines.end(), "warning: " + text);
    for (const auto& e : g.events("log"))
        if (e["level"] == "warning" && e["text"] == text) ++t.trace_events;
    return t;
}

TEST(WarnOnce, EachObjectAndEachObjectlessComplaintIsToldOnceAcrossFramesAndReloads) {
    testkit::Game g({{"scenes/Main.json", unset_references}}, R"({"mission": 0})");
    g.frames(5);
    engine::scenes::load("Main");  // new objects at the same paths
    g.frames(5);
    ASSERT_EQ(g.events("scene").size(), 2u);
    for (const char* text : {"Start1 on EnvA: no Envirement template set", "Start1 on EnvB: no Envirement template set",
                             "TimeController: timeTM is not set in the scene",
                             "street enemy Thug needs a Target, a navAgent and an Animator",
                             "patrol walker on Walker needs a NavMeshAgent, a child named ReferenceMovingPoint and MovingPoints "
                             "with points"}) {
        const Told t = told(g, text);
        EXPECT_EQ(t.log_lines, 1) << text;
        EXPECT_EQ(t.trace_events, 1) << text;
    }
}

}  // namespace
