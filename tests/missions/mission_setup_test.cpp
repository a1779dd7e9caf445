// A level set up for some of its missions: the objects it shows and hides at those, and nothing
// at all (not a trace line) at the others.
#include <gtest/gtest.h>

#include "level.h"

using level::json;

namespace {

TEST(MissionSetup, AtItsMissionsItShowsAndHidesItsObjectsAndAtTheOthersItLeavesThemAsTheyAre) {
    const json setup = {{"type", "MissionSetup"}, {"Missions", {3, 5}}, {"Show", {"Intro", "Props/Marker0"}}, {"Hide", {"Gangster"}}};
    const json scene = level::scene(json::array({setup}),
                                    json::array({level::object("Intro", json::array(), {{"active", false}}),
                                                 level::object("Gangster"),
                                                 level::object("Props", json::array(), {{"children", level::props("Marker", 1)}})}));
    for (int mission = 0; mission <= 6; ++mission) {
        SCOPED_TRACE("mission " + std::to_string(mission));
        level::Options o;
        o.mission = mission;
        auto g = level::start(scene, o);
        g->frames(2);
        const bool set_up = mission == 3 || mission == 5;
        EXPECT_EQ(g->find("Intro")->active_self(), set_up);
        EXPECT_EQ(g->find("Props/Marker0")->active_self(), set_up);
        EXPECT_EQ(g->find("Gangster")->active_self(), !set_up);
        for (const char* path : {"Intro", "Props/Marker0", "Gangster"})
            EXPECT_EQ(level::events(*g, "active", {{"path", path}}).size(), set_up ? 1u : 0u) << path;
    }
}

}  // namespace
