// Copies of templates, references set in content, and scene loads.
#include <gtest/gtest.h>

#include "engine/scenes.h"
#include "fixtures.h"
#include "testkit/testkit.h"

namespace {

// Builds games from two scenes and a template and checks how content becomes live objects and what
// a scene load leaves alive. The order in build.json gives the scene indexes: First, where the
// game starts, is 0 and Second is 1. Local refers to Keeper by name, and Crate refers to its own
// child Lid, so the tests can tell a reference into the scene from one that has to follow a copy.
// Loads are only requested by the call, so the tests run frames before looking at the new scene.
std::map<std::string, std::string> two_scenes() {
    return {
        {"build.json", R"({"scenes": ["First", "Second"]})"},
        {"scenes/First.json", R"({"objects": [
            {"name": "Keeper", "components": [{"type": "Recorder"}]},
            {"name": "Local", "components": [{"type": "Plain", "target": "Keeper", "recorder": "Keeper", "numbers": [1, 2, 3], "spawn": "Crate"}]}
        ]})"},
        {"scenes/Second.json", R"({"objects": [{"name": "Other", "tag": "Marker"}]})"},
        {"templates/Crate.json", R"({"components": [{"type": "Plain", "target": "Lid", "label": "crate"}],
                                     "children": [{"name": "Lid", "components": [{"type": "Recorder"}]}]})"},
    };
}

TEST(Scenes, FieldsAndReferencesComeFromTheSceneFile) {
    testkit::Game g(two_scenes());
    auto* plain = g.find("Local")->get_component<fixtures::Plain>();
    EXPECT_EQ(plain->target.get(), g.find("Keeper"));
    // The scene file gives the same text, "Keeper", for both fields; the field's type decides
    // whether it becomes the object or its Recorder.
    EXPECT_EQ(plain->recorder.get(), g.find("Keeper")->get_component<fixtures::Recorder>());
    EXPECT_EQ(plain->numbers, (std::vector<int>{1, 2, 3}));
    // The field keeps the template's name; nothing is created from it here.
    EXPECT_EQ(plain->spawn.name, "Crate");
}

TEST(Scenes, ACopyOfATemplateIsNamedCloneAndItsInnerReferencesPointIntoTheCopy) {
    testkit::Game g(two_scenes());
    engine::GameObject* a = engine::instantiate(engine::Template{"Crate"}, {1, 2, 3}, glm::quat(1, 0, 0, 0));
    engine::GameObject* b = engine::instantiate(engine::Template{"Crate"}, {4, 5, 6}, glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "Crate(Clone)");
    EXPECT_EQ(a->transform().position(), glm::vec3(1, 2, 3));
    // Two objects called Lid are alive now, so a lookup by name across the scene could give both
    // copies the same one.
    EXPECT_EQ(a->get_component<fixtures::Plain>()->target.get(), a->find_child("Lid"));
    EXPECT_EQ(b->get_component<fixtures::Plain>()->target.get(), b->find_child("Lid"));
    // One event for each copy, not for each object: the two Lids add none.
    EXPECT_EQ(g.events("spawn").size(), 2u);
}

TEST(Scenes, ACopyOfALiveObjectCopiesItsFieldsAndRemapsInnerReferences) {
    testkit::Game g(two_scenes());
    engine::GameObject* crate = engine::instantiate(engine::Template{"Crate"}, {}, glm::quat(1, 0, 0, 0));
    // The template sets no value, so a 42 in the copy can only come from the live object.
    crate->get_component<fixtures::Plain>()->value = 42;
    engine::GameObject* copy = engine::instantiate(*crate, {0, 1, 0}, glm::quat(1, 0, 0, 0));
    // The suffix is added to the source's own name, which already had one.
    EXPECT_EQ(copy->name(), "Crate(Clone)(Clone)");
    EXPECT_EQ(copy->get_component<fixtures::Plain>()->value, 42);
    EXPECT_EQ(copy->get_component<fixtures::Plain>()->target.get(), copy->find_child("Lid"));
}

TEST(Scenes, ALoadHappensAtTheEndOfTheFrameAndMarkedObjectsSurvive) {
    testkit::Game g(two_scenes());
    g.find("Keeper")->dont_destroy_on_load();
    // Taken while the object lives, so it can be asked afterwards; a raw pointer would dangle once
    // the scene is gone.
    engine::ObjectRef local(g.find("Local"));
    engine::scenes::load("Second");
    EXPECT_EQ(engine::scenes::active_name(), "First");
    EXPECT_TRUE(local);
    g.frames(1);
    EXPECT_EQ(engine::scenes::active_name(), "Second");
    EXPECT_EQ(engine::scenes::active_index(), 1);
    EXPECT_FALSE(local);
    EXPECT_NE(g.find("Keeper"), nullptr);
    EXPECT_NE(engine::find_with_tag("Marker"), nullptr);
    auto scenes = g.events("scene");
    // One event for the opening scene and one for the load, so index 1 is Second.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["name"], "Second");
}

// Process-wide values outlive a scene, as a static does.
int g_counter = 0;

TEST(Scenes, StaticValuesSurviveASceneLoad) {
    testkit::Game g(two_scenes());
    g_counter = 7;
    engine::scenes::load(1);
    g.frames(1);
    EXPECT_EQ(g_counter, 7);
}

TEST(Scenes, AStaticInstanceOfADestroyedSceneReadsNull) {
    testkit::Game g(two_scenes());
    // Static, so it outlives both the scene and the Game. Keeper is not marked to survive here and
    // goes with its scene.
    static engine::Ref<fixtures::Recorder> instance;
    instance = g.find("Keeper")->get_component<fixtures::Recorder>();
    engine::scenes::load("Second");
    g.frames(1);
    EXPECT_FALSE(instance);
}

TEST(Scenes, AnAsynchronousLoadReportsDoneToAWaitingTask) {
    testkit::Game g(two_scenes());
    auto* keeper = g.find("Keeper");
    // The task belongs to a component on Keeper, so Keeper has to survive the load for the task to
    // finish.
    keeper->dont_destroy_on_load();
    auto& stepper = keeper->add_component<fixtures::Stepper>();
    const engine::SceneLoad& load = engine::scenes::load_async("Second");
    struct Waiter {
        // The coroutine keeps references, not copies, so the load and the component must both stay
        // valid until it has finished.
        static engine::Task run(const engine::SceneLoad& l, fixtures::Stepper& s) {
            co_await engine::wait_for(l);
            s.finished = true;
        }
    };
    engine::start_task(stepper, Waiter::run(load, stepper));
    EXPECT_FALSE(stepper.finished);
    // Leaves one frame for the load and another for the task to notice it.
    g.frames(2);
    EXPECT_TRUE(stepper.finished);
    EXPECT_EQ(engine::scenes::active_name(), "Second");
}

TEST(Scenes, ReparentingKeepsTheWorldPoseAndActivityFollowsTheNewParent) {
    testkit::Game g(two_scenes());
    auto* keeper = g.find("Keeper");
    auto* local = g.find("Local");
    keeper->transform().set_position({5, 0, 0});
    local->transform().set_position({1, 1, 1});
    // To stay at (1, 1, 1) in the world under a parent at (5, 0, 0), the local position has to
    // become (-4, 1, 1).
    local->transform().set_parent(&keeper->transform());
    EXPECT_NEAR(glm::distance(local->transform().position(), glm::vec3(1, 1, 1)), 0.0f, 1e-5f);
    EXPECT_EQ(local->path(), "Keeper/Local");
    keeper->set_active(false);
    EXPECT_FALSE(local->active_in_hierarchy());
    // Local was not switched off itself, yet engine::find() passes it over because its parent is
    // inactive.
    EXPECT_EQ(engine::find("Local"), nullptr);
}

}  // namespace
