// Rescue missions in play: destinations, pick-up cutscenes, the fire rescue with its sprays,
// and the countdown.
#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "hero/HeroController.h"
#include "rescue_scene.h"
#include "world/Firechecker.h"

using level::json;

namespace {

bool carrying(testkit::Game& g) { return g.find("Player")->get_component<engine::Animator>()->get_bool("carrystate"); }
bool input_frozen(testkit::Game& g) { return g.find("Player")->get_component<HeroController>()->offjoystickinput; }
// The limit is in game seconds and is itself excluded, so passing 0 gives the changes of the whole
// run apart from those stamped 0.
std::vector<float> scales_after(const testkit::Game& g, double game_time) {
    std::vector<float> out;
    for (auto& e : g.events("timescale"))
        if (e["g"].get<double>() > game_time) out.push_back(e["value"].get<float>());
    return out;
}
// Counts how often the panel was switched on, not whether it is showing now, so a mission won
// twice would give 2.
size_t successes(const testkit::Game& g) { return level::events(g, "active", {{"path", "Canvas/successPanel"}, {"value", true}}).size(); }

TEST(FireRescue, FromTheIntroThroughThreeSpraysAndFourDestinationsToSuccess) {
    // Step times follow the same clock as g->seconds, which slow motion does not stretch. A spray
    // lasts 5 game seconds, or 5 / 0.7 = 7.1 s on this clock: the presses at 14, 22 and 30 end
    // near 21.1, 29.1 and 37.1, which leaves the one at 15 inside the first spray and the one at
    // 38 after the third.
    json steps = json::array({
        rescue::move_hero_at(7.0, rescue::destination(1)),
        rescue::call_at(14.0, "startsprayanim"), rescue::call_at(15.0, "startsprayanim"),
        rescue::call_at(22.0, "startsprayanim"), rescue::call_at(30.0, "startsprayanim"),
        rescue::call_at(38.0, "startsprayanim"), rescue::call_at(38.5, "startsprayanim"),
        rescue::move_hero_at(39.0, rescue::destination(2)),
        rescue::move_hero_at(41.0, rescue::destination(3)),
        rescue::move_hero_at(49.5, rescue::destination(4)),
    });
    auto g = rescue::play(1, steps);
    auto& rc = rescue::controller(*g);
    auto R = [&](int i) { return g->find("Props/R" + std::to_string(i)); };

    g->seconds(7.1);  // first destination: the first pick-up at the fire begins
    EXPECT_EQ(rc.destinpickercount, 1);
    g->seconds(6.4);
    EXPECT_TRUE(g->find("Player")->active_self());
    // fire_spot is where scene() puts both R7 and the fire zone, so the cutscene leaves the hero
    // inside the zone, ready to spray.
    EXPECT_NEAR(glm::distance(g->find("Player")->transform().position(), rescue::fire_spot), 0.0f, 1e-3f);
    EXPECT_EQ(rescue::arrow_target(*g), R(7));
    for (int i : {11, 19, 18, 2, 3, 4, 5}) EXPECT_TRUE(R(i)->active_self()) << i;
    for (int i : {0, 1, 8, 16}) EXPECT_FALSE(R(i)->active_self()) << i;
    EXPECT_FALSE(input_frozen(*g));
    EXPECT_TRUE(g->find("Canvas/UI")->active_self());
    EXPECT_FALSE(g->find("SmoothCamera")->active_self());
    EXPECT_EQ(engine::time::time_scale(), 0.7f);  // left so by the cutscene
    // The flag belongs to the class and not to an object, so it is read without looking up the
    // zone.
    EXPECT_TRUE(Firechecker::Firecheck);

    g->seconds(0.6);  // 14.1: the first spray
    EXPECT_EQ(rc.totalfirecount, 1);
    EXPECT_TRUE(R(12)->active_self());
    EXPECT_TRUE(R(13)->active_self());
    EXPECT_EQ(level::events(*g, "anim", {{"path", "Player"}, {"param", "Paint"}}).size(), 1u);
    g->seconds(1.0);  // 15.1: a press during the spray does nothing
    EXPECT_EQ(rc.totalfirecount, 1);
    // isfire is false while a spray runs and true again once it has ended, which is why the press
    // at 15.0 left the count at 1.
    EXPECT_FALSE(rc.isfire);
    g->seconds(6.4);  // 21.5: the spray has ended (5 game seconds at 0.7) and the message is gone
    EXPECT_TRUE(rc.isfire);
    EXPECT_FALSE(R(12)->active_self());
    EXPECT_FALSE(R(19)->active_self());

    // 21.5 + 16.6 = 38.1. The presses at 22 and 30 raise the count to 3; the one at 38 finds it
    // there already and takes the fire-out branch, so the count and the number of Paint animations
    // both stay at 3.
    g->seconds(16.6);  // 38.1: two more sprays, then the fire is put out
    EXPECT_EQ(rc.totalfirecount, 3);
    EXPECT_EQ(level::events(*g, "anim", {{"path", "Player"}, {"param", "Paint"}}).size(), 3u);
    EXPECT_FALSE(R(4)->active_self());
    EXPECT_EQ(rescue::arrow_target(*g), R(10));
    for (int i : {10, 14, 15, 16}) EXPECT_TRUE(R(i)->active_self()) << i;
    for (int i : {11, 18}) EXPECT_FALSE(R(i)->active_self()) << i;
    // R0 and R1 were already inactive at 13.5 s, yet their animators are expected to have been
    // switched over with those of R2 and R3.
    for (int i : {0, 1, 2, 3}) {
        auto* anim = R(i)->get_component<engine::Animator>();
        EXPECT_FALSE(anim->get_bool("Idle")) << i;
        EXPECT_TRUE(anim->get_bool("staticidle")) << i;
    }
    EXPECT_TRUE(carrying(*g));
    g->seconds(0.5);  // a further press repeats the fire-out actions
    // One event comes from the press at 38.0 and one from 38.5: the fire-out branch has no guard
    // against running again, but it does not add to the spray count.
    EXPECT_EQ(level::events(*g, "anim", {{"path", "Props/R2"}, {"param", "staticidle"}}).size(), 2u);
    EXPECT_EQ(rc.totalfirecount, 3);

    g->seconds(0.5);  // 39.1: second destination, the next person
    EXPECT_EQ(rc.destinpickercount, 2);
    EXPECT_EQ(rescue::arrow_target(*g), R(5));
    EXPECT_FALSE(R(14)->active_self());
    EXPECT_FALSE(R(15)->active_self());
    // The second destination takes the person out of the hero's arms; the pick-up at the third
    // sets the flag again.
    EXPECT_FALSE(carrying(*g));
    EXPECT_TRUE(g->find("Canvas/PersonMsg")->active_self());

    // The hero reached the third destination at 41.0, so the cutscene has had 8 s on this clock,
    // which at a scale of 0.7 is 5.6 game seconds.
    g->seconds(9.9);  // 49.0: third destination, the second pick-up has played, slowed by the first's 0.7
    EXPECT_EQ(rc.destinpickercount, 3);
    EXPECT_FALSE(g->find("Canvas/PersonMsg")->active_self());
    EXPECT_EQ(rescue::arrow_target(*g), R(10));
    for (int i : {17, 15, 10}) EXPECT_TRUE(R(i)->active_self()) << i;
    for (int i : {2, 3, 8}) EXPECT_FALSE(R(i)->active_self()) << i;
    EXPECT_TRUE(carrying(*g));
    // Three destinations are not enough here; the success panel comes with the fourth, at 49.5.
    EXPECT_EQ(successes(*g), 0u);

    g->seconds(0.7);  // 49.7: the last destination
    EXPECT_EQ(rc.destinpickercount, 4);
    EXPECT_EQ(successes(*g), 1u);
}

// The first press comes with the hero away from the fire. The move at 2.0 leaves half a second for
// the zone to notice the hero before the press at 2.5, which counts although no destination has
// been reached: being in the zone is what decides.
TEST(FireRescue, SprayingOutsideAFireZoneDoesNothing) {
    auto g = rescue::play(1, json::array({rescue::call_at(1.0, "startsprayanim"),
                                          rescue::move_hero_at(2.0, rescue::fire_spot),
                                          rescue::call_at(2.5, "startsprayanim")}));
    g->seconds(1.2);
    EXPECT_EQ(rescue::controller(*g).totalfirecount, 0);
    EXPECT_FALSE(g->find("Props/R13")->active_self());
    g->seconds(1.5);
    EXPECT_EQ(rescue::controller(*g).totalfirecount, 1);
}

// `trigger` is the animator parameter that the pick-up sets on prop 3 of the mission's list, the
// one thing besides the prefix in which the two cutscenes differ for this test.
struct PickUp {
    int mission;
    std::string prefix, trigger;
};

// updatecontroles is called directly, so no travel to a zone is involved. The call at 7.0 comes
// after the intro's camera has gone off at 6.5, the one at 22.0 after the pick-up cutscene is
// over, and the one at 23.0 after the win.
TEST(RescueDestinations, TheFirstDestinationPlaysThePickUpTheSecondWinsAndAThirdDoesNothing) {
    for (const auto& c : {PickUp{2, "V", "boyanim"}, PickUp{3, "H", "hanganim"}}) {
        SCOPED_TRACE("mission " + std::to_string(c.mission));
        auto g = rescue::play(c.mission, json::array({rescue::call_at(7.0, "updatecontroles"),
                                                      rescue::call_at(22.0, "updatecontroles"),
                                                      rescue::call_at(23.0, "updatecontroles")}));
        auto P = [&](int i) { return g->find("Props/" + c.prefix + std::to_string(i)); };
        g->seconds(7.2);
        // Slow motion has not begun 0.2 s into the cutscene, so the list checked further down
        // comes from the pick-up alone.
        EXPECT_TRUE(scales_after(*g, 0).empty());
        EXPECT_FALSE(g->find("Canvas/UI")->active_self());
        EXPECT_FALSE(g->find("Player")->active_self());
        EXPECT_TRUE(P(3)->active_self());
        EXPECT_TRUE(input_frozen(*g));
        EXPECT_EQ(rescue::camera(*g).target.get(), &P(1)->transform());
        EXPECT_EQ(level::events(*g, "anim", {{"path", "Props/" + c.prefix + "3"}, {"param", c.trigger}}).size(), 1u);
        g->seconds(14.6);  // 21.8
        // The last entry brings the speed back to 1.0, unlike the pick-up of mission 1, which
        // leaves 0.7 behind.
        EXPECT_EQ(scales_after(*g, 0), (std::vector<float>{0.2f, 0.7f, 1.0f}));
        EXPECT_TRUE(g->find("Player")->active_self());
        EXPECT_TRUE(g->find("Canvas/UI")->active_self());
        EXPECT_FALSE(g->find("SmoothCamera")->active_self());
        EXPECT_FALSE(input_frozen(*g));
        EXPECT_TRUE(carrying(*g));
        for (int i : {4, 6, 7}) EXPECT_TRUE(P(i)->active_self()) << i;
        for (int i : {3, 5, 8}) EXPECT_FALSE(P(i)->active_self()) << i;
        EXPECT_EQ(rescue::arrow_target(*g), P(7));
        EXPECT_EQ(successes(*g), 0u);
        // 22.2 s: the second call has gone through and won the mission.
        g->seconds(0.4);
        EXPECT_EQ(successes(*g), 1u);
        // 23.2 s: the third call has gone through as well, and the panel was not switched on a
        // second time.
        g->seconds(1.0);
        EXPECT_EQ(successes(*g), 1u);
        EXPECT_TRUE(g->find("Canvas/UI")->active_self());  // no cutscene either
    }
}

TEST(RescueDestinations, MissionSixLiftsThePersonAtTheFirstDestinationAndIsWonAtTheSecond) {
    auto g = rescue::play(6, json::array({rescue::call_at(7.0, "updatecontroles"), rescue::call_at(12.0, "updatecontroles")}));
    std::vector<engine::GameObject*> props;  // found before the person changes hands and paths
    for (int i = 0; i < 8; ++i) props.push_back(g->find("Props/G" + std::to_string(i)));
    auto G = [&](int i) { return props[i]; };
    // The first destination was reached at 7.0, so the cutscene has just started: the camera is
    // back on, now at G1 where the intro had it at G0.
    g->seconds(7.05);
    EXPECT_TRUE(g->find("SmoothCamera")->active_self());
    EXPECT_EQ(rescue::camera(*g).target.get(), &G(1)->transform());
    EXPECT_TRUE(input_frozen(*g));
    g->seconds(1.1);  // the hero takes the lifting spot
    const auto& hero = g->find("Player")->transform();
    // The spot and the yaw of 45 are those scene() gives to G2.
    EXPECT_NEAR(glm::distance(hero.position(), glm::vec3(-3, 0, 9)), 0.0f, 1e-3f);
    EXPECT_NEAR(hero.euler_angles().y, 45.0f, 1e-2f);
    EXPECT_EQ(level::events(*g, "anim", {{"path", "Player"}, {"param", "rescue"}}).size(), 1u);
    g->seconds(2.0);  // the person is taken into the hands
    EXPECT_EQ(G(4)->transform().parent(), &G(3)->transform());
    // (1, 2, 3) is the position scene() gives to G3. Here it is read as an offset from G3, which
    // has become the parent of G4.
    EXPECT_NEAR(glm::distance(G(4)->transform().local_position(), glm::vec3(1, 2, 3)), 0.0f, 1e-3f);
    g->seconds(1.0);
    // 11.15 s: G4 and G6 have given way to G5 and G7, and the hero can move again before the
    // second destination at 12.0.
    for (int i : {5, 7}) EXPECT_TRUE(G(i)->active_self()) << i;
    for (int i : {4, 6}) EXPECT_FALSE(G(i)->active_self()) << i;
    EXPECT_TRUE(carrying(*g));
    EXPECT_FALSE(input_frozen(*g));
    EXPECT_EQ(rescue::arrow_target(*g), G(7));
    EXPECT_EQ(successes(*g), 0u);
    g->seconds(1.0);
    EXPECT_EQ(successes(*g), 1u);
}

TEST(RescueDestinations, MissionZeroIsWonAtAnyDestination) {
    // The success dialog moves the mission index on, so one destination is all mission 0 sees.
    auto g = rescue::play(0, json::array({rescue::call_at(1.0, "updatecontroles")}));
    g->seconds(1.1);
    EXPECT_EQ(successes(*g), 1u);
    // The mission is won without the destination counter moving, so the counter cannot be used to
    // tell whether mission 0 is over.
    EXPECT_EQ(rescue::controller(*g).destinpickercount, 0);
}

TEST(RescueDestinations, InMissionsFourAndFiveADestinationOnlyStopsAndBlanksTheCountdown) {
    for (int mission : {4, 5}) {
        SCOPED_TRACE("mission " + std::to_string(mission));
        // The countdown starts at 1.0 and would run out at 11.0; the destination comes at 3.0,
        // with about 8 s left.
        auto g = rescue::play(mission, json::array({rescue::call_at(1.0, "starton_failtime"), rescue::call_at(3.0, "updatecontroles")}));
        g->seconds(3.1);
        EXPECT_FALSE(rescue::controller(*g).timecheck);
        EXPECT_EQ(level::events(*g, "text", {{"path", "Canvas/Countdown"}}).back()["value"], "");
        // 15.1 s is well past 11.0, so a countdown that had merely been hidden would have failed
        // the mission by now.
        g->seconds(12);
        EXPECT_FALSE(level::panel_shown(*g, "failedPanel"));
        EXPECT_EQ(successes(*g), 0u);
        EXPECT_EQ(rescue::controller(*g).destinpickercount, 0);
    }
}

TEST(RescueCountdown, TheFailTimeCountsTenSecondsDownShowingWholeSecondsAndFailsOnce) {
    auto g = rescue::play(5, json::array({rescue::call_at(1.0, "starton_failtime")}));
    g->seconds(1.05);
    auto texts = level::events(*g, "text", {{"path", "Canvas/Countdown"}});
    ASSERT_EQ(texts.size(), 1u);
    // The first text is already "9s": after the first tick slightly less than 10 s remain, and the
    // fraction is cut off, not rounded.
    EXPECT_EQ(texts[0]["value"], "9s");
    // 1.05 + 9.9 = 10.95 s, just before the end at 11.0; the 0.2 s after that goes past it.
    g->seconds(9.9);
    EXPECT_FALSE(level::panel_shown(*g, "failedPanel"));
    EXPECT_EQ(level::events(*g, "text", {{"path", "Canvas/Countdown"}}).back()["value"], "0s");
    g->seconds(0.2);
    EXPECT_TRUE(level::panel_shown(*g, "failedPanel"));
    const double failed = level::first_at(*g, "active", {{"path", "Canvas/failedPanel"}, {"value", true}});
    const double started = level::first_at(*g, "text", {{"path", "Canvas/Countdown"}, {"value", "9s"}});
    EXPECT_NEAR(failed - started, 10.0, 0.05);
    std::vector<std::string> shown;
    for (auto& t : level::events(*g, "text", {{"path", "Canvas/Countdown"}})) shown.push_back(t["value"]);
    // Ten texts for ten seconds of ticking: the label is written when the whole second changes and
    // not on each frame, and "0s" stays the last text after the failure.
    EXPECT_EQ(shown, (std::vector<std::string>{"9s", "8s", "7s", "6s", "5s", "4s", "3s", "2s", "1s", "0s"}));
    EXPECT_FALSE(rescue::controller(*g).timecheck);
}

TEST(RescueCountdown, TheMissionTimeIsEightySecondsInMissionsOneToThreeOnly) {
    for (int mission : {1, 2, 3, 4, 6}) {
        SCOPED_TRACE("mission " + std::to_string(mission));
        auto g = rescue::play(mission, json::array({rescue::call_at(1.0, "intial_timesetting")}));
        g->seconds(1.05);
        auto texts = level::events(*g, "text", {{"path", "Canvas/Countdown"}});
        // Missions 1 to 3 start from 80 s, so the first text is "79s" for the same reason as the
        // "9s" of the fail time. In missions 4 and 6 the call leaves the label untouched and the
        // countdown off.
        if (mission <= 3) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0]["value"], "79s");
        } else {
            EXPECT_TRUE(texts.empty());
            EXPECT_FALSE(rescue::controller(*g).timecheck);
        }
    }
}

}  // namespace
