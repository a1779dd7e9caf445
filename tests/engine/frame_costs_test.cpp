// What benchmarks read of a frame's cost: whole frames, the input driver, each system.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "runtime/runtime.h"
#include "testkit/testkit.h"

namespace {

// A player who takes a millisecond to decide each frame.
class SlowPlayer : public engine::InputDriver {
public:
    void deliver(engine::Runtime&) override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
};

TEST(FrameCosts, CountOnlyTheFramesMeasuredAndSplitThemIntoInputAndSystems) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": [
      {"name": "Ball", "components": [{"type": "Rigidbody"}, {"type": "Collider", "shape": "sphere"}]}]})"}});
    SlowPlayer player;
    g.rt().set_input(&player);
    g.frames(5);
    EXPECT_EQ(g.rt().costs().frames, 0);

    g.rt().measure_costs(true);
    g.frames(30);
    const engine::FrameCosts& c = g.rt().costs();
    EXPECT_EQ(c.frames, 30);
    EXPECT_GE(c.input_seconds, 0.030);
    double parts = c.input_seconds;
    std::vector<std::string> names;
    for (const auto& [name, seconds] : c.systems) {
        names.push_back(name);
        EXPECT_GE(seconds, 0.0);
        parts += seconds;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"animation", "navigation", "physics"}));
    EXPECT_LE(parts, c.seconds);

    g.rt().measure_costs(false);
    g.frames(10);
    EXPECT_EQ(g.rt().costs().frames, 30);  // kept, and nothing more counted
    g.rt().measure_costs(true);
    EXPECT_EQ(g.rt().costs().frames, 0);
    g.rt().set_input(nullptr);
}

}  // namespace
