// The order of one frame, as the components see it: physics steps, input, updates, what fell
// due, animation, late updates, the GUI passes, destruction and a scene load.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/animation.h"
#include "engine/navigation.h"
#include "engine/scenes.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "fixtures.h"
#include "runtime/runtime.h"
#include "testkit/testkit.h"

using fixtures::journal;

namespace {

// Notes every call the frame makes to it. Its one update schedules the rest of the frame: a
// delayed call, an animator trigger, a walk for the agent, a destruction and a scene load.
class FrameProbe : public engine::Component {
public:
    // Starting the tasks here puts them in place before the frame's first physics step, so both
    // steps of the measured frame are followed by a note from the fixed-step task.
    void start() override {
        note("start");
        engine::start_task(*this, after_each_fixed_step());
        engine::start_task(*this, after_each_frame());
    }
    void fixed_update() override { note("fixed_update"); }
    void on_trigger_enter(engine::Collider&) override { note("trigger_enter"); }
    // Each request made here takes effect later in the same frame, and the journal shows where.
    // The lines do not wait for each other: the delayed call, the trigger, the walk, the
    // destruction and the load all come after this method has returned.
    void update() override {
        note("update");
        // Even with a delay of 0 the call does not run inside update; it is noted after it.
        invoke("Called", 0);
        animator().set_trigger("Go");
        // The position has to be stored before the walk is ordered, since walker_state() measures
        // progress from it.
        walker_x_ = walker().transform().position().x;
        walker().set_destination({5, 0, 0});
        // Destruction is deferred: Doomed's on_destroy is noted only after both GUI passes.
        engine::destroy(engine::find("Doomed"));
        engine::scenes::load("Next");
    }
    // Reports the state after animation has run. Reading Walk here proves that the trigger set in
    // update was used in the same frame.
    void late_update() override { note("late_update in " + animator().current_state_info().name + ", " + walker_state()); }
    void on_gui() override { note("on_gui " + std::to_string(engine::gui::pass())); }
    void on_destroy() override { note("on_destroy"); }
    void Called() { note("delayed call"); }
    // Called by the event at time 0 of the Walk state. It reports the Walker as well, which places
    // the agent's movement after animation and before the late updates.
    void Step() { note("animation event, " + walker_state()); }
    static void reflect(engine::TypeBuilder<FrameProbe>& t) { t.op("Called", &FrameProbe::Called).op("Step", &FrameProbe::Step); }

private:
    // The result is dereferenced unchecked, so the probe's object needs an Animator; likewise
    // walker() needs an object named Walker with a NavMeshAgent.
    engine::Animator& animator() { return *game_object().get_component<engine::Animator>(); }
    engine::NavMeshAgent& walker() { return *engine::find("Walker")->get_component<engine::NavMeshAgent>(); }
    // The Walker goes from x = -5 towards x = 5, so progress means a larger x. The margin of 0.001
    // keeps rounding from counting as movement.
    std::string walker_state() { return walker().transform().position().x > walker_x_ + 1e-3f ? "Walker under way" : "Walker waiting"; }
    void note(const std::string& call) { journal().push_back(game_object().name() + ":" + call); }
    engine::Task after_each_fixed_step() {
        // The loop has no exit and waits before it notes, so starting the task adds no line to the
        // journal.
        for (;;) {
            co_await engine::next_fixed_step();
            note("fixed-step task");
        }
    }
    engine::Task after_each_frame() {
        for (;;) {
            co_await engine::next_frame();
            note("stepped task");
        }
    }
    float walker_x_ = 0;  // where the Walker stood when it was sent off
};
BRAWL_COMPONENT(FrameProbe)

class Mortal : public engine::Component {
public:
    // Notes nothing but its end, so Doomed adds exactly one line to the expected order.
    void on_destroy() override { journal().push_back(game_object().name() + ":on_destroy"); }
};
BRAWL_COMPONENT(Mortal)

// A player who taps the Go button every frame.
class Tapper : public engine::InputDriver {
public:
    // The note is written before the tap, so "Go:click" directly after "input" shows that the
    // click is handled within the tap. The path exists only in the Main scene, so this driver fits
    // a single frame before Next replaces it.
    void deliver(engine::Runtime& rt) override {
        journal().push_back("input");
        rt.find_by_path("Canvas/Go")->get_component<engine::Button>()->tap();
    }
};

// A Runner resting inside the Gate's trigger, above a floor the Walker can walk; Walk fires its
// event as it is entered.
testkit::Game::Files frame_order_game() {
    // The Gate spans y = 2 to 4 and the Runner, without gravity, rests at its centre, so the
    // trigger is entered in the first physics step and not again in the second. The floor is 1
    // high and centred at -0.5, which puts its top at y = 0, where the Walker stands.
    return {
        {"build.json", R"({"scenes": ["Main", "Next"]})"},
        {"animators/probe.json", R"({
          "parameters": [{"name": "Go", "type": "trigger"}],
          "default_state": "Idle",
          "states": [
            {"name": "Idle", "length": 1, "loop": true, "transitions": [{"to": "Walk", "conditions": [{"parameter": "Go", "mode": "set"}]}]},
            {"name": "Walk", "length": 1, "loop": true, "events": [{"time": 0, "operation": "Step"}]}]})"},
        {"scenes/Main.json", R"({"objects": [
          {"name": "Floor", "static": true, "position": [0, -0.5, 0], "components": [{"type": "Collider", "size": [20, 1, 20]}]},
          {"name": "Walker", "position": [-5, 0, 0], "components": [{"type": "NavMeshAgent"}]},
          {"name": "Gate", "position": [0, 3, 0], "components": [{"type": "Collider", "is_trigger": true, "size": [2, 2, 2]},
                                          {"type": "Animator", "controller": "probe"}, {"type": "FrameProbe"}]},
          {"name": "Runner", "position": [0, 3, 0], "components": [{"type": "Rigidbody", "use_gravity": false}, {"type": "Collider", "shape": "sphere", "radius": 0.25}]},
          {"name": "Canvas", "children": [{"name": "Go", "components": [{"type": "Button"}]}]},
          {"name": "Doomed", "components": [{"type": "Mortal"}]}]})"},
        {"scenes/Next.json", R"({"objects": [{"name": "Fresh", "components": [{"type": "Recorder"}]}]})"},
    };
}

TEST(FrameOrder, AFrameRunsPhysicsInputUpdatesDueWorkAnimationLateUpdatesGuiThenDestructionAndTheLoad) {
    // Declared before the game so that it is destroyed after it; the game is handed only its
    // address.
    Tapper player;
    testkit::Game g(frame_order_game());
    g.rt().set_input(&player);
    g.find("Canvas/Go")->get_component<engine::Button>()->add_listener([] { journal().push_back("Go:click"); });
    // One frame of 1/60 s times 2.5 is about 0.0417 s, which holds two steps of 0.02 s and leaves
    // less than a third. Two steps are needed to show that each is followed by its own task note.
    engine::time::set_time_scale(2.5f);  // 0.042 s of game time: two fixed steps
    // Drops what earlier tests and the loading of the scene have noted, so the list below holds
    // this frame alone.
    journal().clear();
    g.frames(1);
    // The load comes last: the old scene's Gate is destroyed before Fresh awakes. Fresh has no
    // start or update line, because those belong to its next frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{
                             "Gate:start",
                             "Gate:fixed_update",
                             "Gate:trigger_enter",
                             "Gate:fixed-step task",
                             "Gate:fixed_update",
                             "Gate:fixed-step task",
                             "input",
                             "Go:click",
                             "Gate:update",
                             "Gate:delayed call",
                             "Gate:stepped task",
                             "Gate:animation event, Walker waiting",
                             "Gate:late_update in Walk, Walker under way",
                             "Gate:on_gui 0",
                             "Gate:on_gui 1",
                             "Doomed:on_destroy",
                             "Gate:on_destroy",
                             "Fresh:awake",
                             "Fresh:on_enable",
                         }));
    EXPECT_EQ(engine::scenes::active_name(), "Next");
    g.rt().set_input(nullptr);
}

TEST(FrameOrder, WhileTheTimeScaleIsZeroNoPhysicsStepRunsAndNoStepIsOwedAfterwards) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": [
      {"name": "R", "components": [{"type": "Recorder"}]},
      {"name": "Ball", "position": [0, 10, 0], "components": [{"type": "Rigidbody"}, {"type": "Collider", "shape": "sphere"}]}]})"}});
    auto* rec = g.find("R")->get_component<fixtures::Recorder>();
    engine::Transform& ball = g.find("Ball")->transform();
    engine::time::set_time_scale(0);
    journal().clear();
    g.frames(30);
    EXPECT_EQ(rec->fixed_steps, 0);
    // An exact comparison is right here: without a physics step the starting height of 10 stays
    // untouched, so there is no rounding to allow for.
    EXPECT_EQ(ball.position().y, 10.0f);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "R:update"), 30);  // the frames themselves go on

    engine::time::set_time_scale(1);
    g.frames(30);
    // Thirty frames of 1/60 s make 0.5 s, and 0.5 / 0.02 = 25 steps. Had the 30 paused frames been
    // saved up, there would be more.
    EXPECT_EQ(rec->fixed_steps, 25);  // 0.5 s of game time, nothing carried over from the pause
    EXPECT_LT(ball.position().y, 10.0f);
}

}  // namespace
