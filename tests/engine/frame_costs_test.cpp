// What benchmarks read of a frame's cost: whole frames, the input driver, each system.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/registry.h"
#include "runtime/runtime.h"
#include "testkit/testkit.h"

namespace {

void take_a_millisecond() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// A player who takes a millisecond to decide each frame.
class SlowPlayer : public engine::InputDriver {
public:
    void deliver(engine::Runtime&) override { take_a_millisecond(); }
};

// A script whose update takes a millisecond: part of the frame, of no system.
class SlowScript : public engine::Component {
public:
    void update() override { take_a_millisecond(); }
};
BRAWL_COMPONENT(SlowScript)

// A sensor that takes a millisecond over each step its ball stays in: part of the physics step.
class SlowSensor : public engine::Component {
public:
    int stays = 0;
    void on_trigger_stay(engine::Collider&) override {
        take_a_millisecond();
        ++stays;
    }
};
BRAWL_COMPONENT(SlowSensor)

TEST(FrameCosts, CountOnlyTheFramesMeasuredAndSplitThemIntoInputAndSystems) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": [
      {"name": "Sensor", "components": [{"type": "Collider", "is_trigger": true, "size": [2, 2, 2]}, {"type": "SlowSensor"}, {"type": "SlowScript"}]},
      {"name": "Ball", "components": [{"type": "Rigidbody", "use_gravity": false}, {"type": "Collider", "shape": "sphere", "radius": 0.25}]}]})"}});
    SlowPlayer player;
    g.rt().set_input(&player);
    g.frames(5);
    EXPECT_EQ(g.rt().costs().frames, 0);

    auto* sensor = g.find("Sensor")->get_component<SlowSensor>();
    const int stays_before = sensor->stays;
    g.rt().measure_costs(true);
    g.frames(30);
    const engine::FrameCosts c = g.rt().costs();
    EXPECT_EQ(c.frames, 30);
    EXPECT_GE(c.input_seconds, 0.030);
    double parts = c.input_seconds;
    std::vector<std::string> names;
    for (const auto& [name, seconds] : c.systems) {
        names.push_back(name);
        parts += seconds;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"animation", "navigation", "physics"}));
    const int stays = sensor->stays - stays_before;
    EXPECT_GE(stays, 20);  // a step each 0.02 s of the 0.5 s measured
    EXPECT_GE(c.systems.back().second, 0.001 * stays);  // contact callbacks belong to the physics step
    EXPECT_GE(c.seconds, parts + 0.030);                // the updates belong to the frame only

    g.rt().measure_costs(false);
    g.frames(10);
    EXPECT_EQ(g.rt().costs().frames, 30);  // kept, and nothing more counted
    EXPECT_EQ(g.rt().costs().seconds, c.seconds);
    g.rt().measure_costs(true);
    EXPECT_EQ(g.rt().costs().frames, 0);
    EXPECT_EQ(g.rt().costs().seconds, 0.0);
    for (const auto& [name, seconds] : g.rt().costs().systems) EXPECT_EQ(seconds, 0.0) << name;
    g.rt().set_input(nullptr);
}

}  // namespace
