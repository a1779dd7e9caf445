// The order in which the engine calls components, and what activation does to it.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "testkit/testkit.h"

using fixtures::journal;

namespace {

// Checks the order of component hooks by reading a journal of "object:hook" entries that the
// Recorder components leave behind. Tests build a Game from this scene or a smaller one, advance
// it frame by frame, and compare entry positions, counts or the whole journal. The journal is
// shared by the process, so a test that reads it clears it before building its Game. This scene
// holds three Recorders, on A, its child A1 and B, which is where the expected counts of 3 come
// from.
const char* two_objects = R"({"objects": [
  {"name": "A", "components": [{"type": "Recorder"}], "children": [{"name": "A1", "components": [{"type": "Recorder"}]}]},
  {"name": "B", "components": [{"type": "Recorder"}]}
]})";

// Gives the position of the first match. An entry that is absent gives the journal's size, which
// is past every real position.
size_t index_of(const std::string& entry) {
    auto& j = journal();
    return static_cast<size_t>(std::find(j.begin(), j.end(), entry) - j.begin());
}

TEST(Lifecycle, EveryAwakeOfALoadedSceneRunsBeforeAnyStart) {
    journal().clear();
    testkit::Game g({{"scenes/Main.json", two_objects}});
    g.frames(1);
    // first_start begins past the end, so std::min can only lower it to the earliest start.
    size_t last_awake = 0, first_start = journal().size();
    for (size_t i = 0; i < journal().size(); ++i) {
        if (journal()[i].ends_with(":awake")) last_awake = i;
        if (journal()[i].ends_with(":start")) first_start = std::min(first_start, i);
    }
    EXPECT_EQ(std::count_if(journal().begin(), journal().end(), [](auto& s) { return s.ends_with(":awake"); }), 3);
    EXPECT_LT(last_awake, first_start);
    EXPECT_LT(index_of("A:awake"), index_of("A:on_enable"));
    EXPECT_LT(index_of("A:start"), index_of("A:update"));
}

TEST(Lifecycle, DeactivationDisablesTheSubtreeAndReactivationDoesNotStartAgain) {
    journal().clear();
    testkit::Game g({{"scenes/Main.json", two_objects}});
    g.frames(1);
    // Drops the start-up entries, so the exact comparison below sees only what deactivation adds.
    journal().clear();
    g.find("A")->set_active(false);
    // No frame has run since set_active(), so the hooks run inside that call, parent before child.
    EXPECT_EQ(journal(), (std::vector<std::string>{"A:on_disable", "A1:on_disable"}));
    g.frames(1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "A:update"), 0);
    journal().clear();
    g.find("A")->set_active(true);
    g.frames(1);
    // A position equal to the size means the entry is absent: A had already started before it was
    // switched off.
    EXPECT_EQ(index_of("A:start"), journal().size());
    EXPECT_LT(index_of("A:on_enable"), index_of("A:update"));
}

TEST(Lifecycle, ObjectsStartedInactiveAwakeOnlyWhenFirstActivated) {
    journal().clear();
    testkit::Game g({{"scenes/Main.json", R"({"objects": [{"name": "Off", "active": false, "components": [{"type": "Recorder"}]}]})"}});
    g.frames(2);
    EXPECT_TRUE(journal().empty());
    g.find("Off")->set_active(true);
    // The exact list also shows that activation alone does not call start; no frame has run since.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Off:awake", "Off:on_enable"}));
}

TEST(Lifecycle, DestructionTakesEffectAtTheEndOfTheFrameAndWeakReferencesReadNull) {
    journal().clear();
    testkit::Game g({{"scenes/Main.json", two_objects}});
    g.frames(1);
    engine::ObjectRef a(g.find("A"));
    // Held on the child, to show that destroying A takes its subtree along.
    engine::Ref<fixtures::Recorder> child(g.find("A/A1")->get_component<fixtures::Recorder>());
    engine::destroy(a.get());
    EXPECT_TRUE(a);  // still there until the frame ends
    g.frames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(child);
    EXPECT_LT(index_of("A1:on_disable"), index_of("A1:on_destroy"));
    // Two objects went, A and A1, but only one event is reported.
    EXPECT_EQ(g.events("destroy").size(), 1u);
}

TEST(Lifecycle, DelayedDestructionCountsGameTime) {
    testkit::Game g({{"scenes/Main.json", two_objects}});
    engine::ObjectRef b(g.find("B"));
    engine::destroy(b.get(), 1.0f);
    // 0.98 s is short of the 1 s delay; the next 0.05 s brings the total to about 1.03 s.
    g.seconds(0.98);
    EXPECT_TRUE(b);
    g.seconds(0.05);
    EXPECT_FALSE(b);
}

TEST(Lifecycle, ApplicationQuitReachesEveryLiveComponent) {
    journal().clear();
    testkit::Game g({{"scenes/Main.json", two_objects}});
    g.frames(1);
    g.session().finish();
    // One entry for each Recorder, while the session reports a single quit event.
    EXPECT_EQ(std::count_if(journal().begin(), journal().end(), [](auto& s) { return s.ends_with(":quit"); }), 3);
    EXPECT_EQ(g.events("quit").size(), 1u);
    ASSERT_EQ(g.events("end").size(), 1u);
}

TEST(Lifecycle, TypesWithoutPerFrameHooksAreNotCalledEachFrame) {
    EXPECT_EQ(engine::Registry::get().find("Plain")->hooks, 0u);
    // Comparing the whole mask, not single bits, also catches a hook that should not be set.
    EXPECT_EQ(engine::Registry::get().find("Recorder")->hooks,
              engine::HookUpdate | engine::HookFixedUpdate);
}

}  // namespace
