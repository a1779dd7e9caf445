// What a lost run is put down to: the level clock only when it said "Time's Up" on the failure
// panel, not whenever a text on the screen speaks of time. The first jail mission's statement
// reads "Its time to Kill the Guard", and a hero who falls to the guard lost to his blows.
#include <gtest/gtest.h>

#include "app/playtest/edits.h"
#include "app/playtest/run.h"
#include "testkit/testkit.h"

namespace {

using namespace brawl::playtest;

engine::ScenarioStep edit_at(double at, const std::string& text) {
    engine::ScenarioStep step = parse_edit(text);
    step.at = at;
    return step;
}

TEST(LossCause, TheClockIsBlamedOnlyWhenItRanOut) {
    struct Case {
        const char* how;
        engine::ScenarioStep edit;
        const char* result;
        const char* cause;
    };
    const Case cases[] = {
        // A hero of 20 hit points goes down under the guard's fists long before the clock ends.
        {"the hero falls", edit_at(0, "Level/Player.HealthManager.HP=20"), "failure", "enemy blows"},
        // Three seconds left on the clock, long before the guard can be beaten.
        {"the time runs out", edit_at(2, "Level/Canvas/Clock.TimeController.timeToCompleteLevel=3"), "time up", "clock"},
    };
    const auto content = engine::Content::load(testkit::source_path("content"));
    for (const Case& c : cases) {
        testkit::TempDir data;
        const RunRecord r = run_in_process(content, {"Scene", 0, 1, "human"}, data.str(), nullptr, {c.edit});
        EXPECT_EQ(r.result, c.result) << c.how;
        EXPECT_EQ(r.cause, c.cause) << c.how;
    }
}

}  // namespace
