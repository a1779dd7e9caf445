// Rescue missions: the intro of every mission index, with its props, arrow targets, camera
// shots and slow motion.
#include <gtest/gtest.h>

#include "engine/time.h"
#include "engine/transform.h"
#include "hero/HeroController.h"
#include "rescue_scene.h"

using level::json;

namespace {

// Time-scale changes after the scene load, as (game seconds since load, value).
std::vector<std::pair<double, float>> time_scales(const testkit::Game& g) {
    std::vector<std::pair<double, float>> out;
    // Changes stamped at or before the load are dropped by the strict comparison, so a scale set
    // while the scene loads does not count as part of the intro.
    const double t0 = level::scene_loaded_at(g);
    for (auto& e : g.events("timescale"))
        if (e["g"].get<double>() > t0) out.emplace_back(e["g"].get<double>() - t0, e["value"].get<float>());
    return out;
}

// Game seconds from the scene load to the first time the object at `path` was switched to `value`.
// A negative result of first_at is passed on as it is, without the load time taken off.
double since_load(const testkit::Game& g, const std::string& path, bool value) {
    const double at = level::first_at(g, "active", {{"path", path}, {"value", value}});
    return at < 0 ? at : at - level::scene_loaded_at(g);
}

// One row of expectations. Props are named prefix plus index, so mission 1 checks R0 to R5. The
// last entry of `shown` is also the expected arrow target, so the order of the list matters;
// `camera_at` is an index under the same prefix and need not appear in `shown`.
struct ShowTheWay {
    int mission;
    std::string prefix;
    std::vector<int> shown;
    int camera_at;
};

TEST(RescueIntro, MissionsOneToThreeShowTheirPropsPointTheArrowAndShowTheWayForFourSeconds) {
    const std::vector<ShowTheWay> table = {
        {1, "R", {0, 1, 2, 3, 4, 5}, 6},
        {2, "V", {5, 8, 9}, 0},
        {3, "H", {5, 8, 9}, 0},
    };
    for (const auto& c : table) {
        SCOPED_TRACE("mission " + std::to_string(c.mission));
        auto g = rescue::play(c.mission);
        g->frames(2);
        for (int i : c.shown) EXPECT_TRUE(rescue::on(*g, c.prefix + std::to_string(i))) << i;
        EXPECT_EQ(rescue::arrow_target(*g), g->find("Props/" + c.prefix + std::to_string(c.shown.back())));
        EXPECT_FALSE(g->find("SmoothCamera")->active_self());
        // The run now stands two frames past 2.4 s, still short of the switch at 2.5 s, and the
        // next 0.2 s carries it past, so the two checks bracket the moment the camera comes on.
        g->seconds(2.4);
        EXPECT_FALSE(g->find("SmoothCamera")->active_self());
        g->seconds(0.2);
        ASSERT_TRUE(g->find("SmoothCamera")->active_self());
        auto& cam = rescue::camera(*g);
        EXPECT_EQ(cam.target.get(), &g->find("Props/" + c.prefix + std::to_string(c.camera_at))->transform());
        EXPECT_EQ(cam.distance, 10.0f);
        EXPECT_EQ(cam.height, 5.0f);
        // About 2.6 s plus 4 s is 6.6 s, just after the shot ends at 2.5 + 4 = 6.5 s.
        g->seconds(4);
        EXPECT_FALSE(g->find("SmoothCamera")->active_self());
        EXPECT_NEAR(since_load(*g, "SmoothCamera", true), 2.5, 0.05);
        // The last switch-off is measured from the first switch-on, so an earlier switch-off
        // cannot be taken for the end of the shot.
        EXPECT_NEAR(level::events(*g, "active", {{"path", "SmoothCamera"}, {"value", false}}).back()["g"].get<double>() -
                        level::first_at(*g, "active", {{"path", "SmoothCamera"}, {"value", true}}),
                    4.0, 0.05);
        EXPECT_TRUE(time_scales(*g).empty());
    }
}

TEST(RescueIntro, TheFreeFallCatchEndsWithTheHeroCarryingThePersonAtTheLandingSpot) {
    auto g = rescue::play(0);
    g->frames(2);
    EXPECT_FALSE(g->find("Canvas/UI")->active_self());
    for (int i : {0, 1, 2, 6}) EXPECT_TRUE(rescue::on(*g, "B" + std::to_string(i)));
    g->seconds(0.2);
    EXPECT_FALSE(g->find("Player")->active_self());
    EXPECT_TRUE(g->find("SmoothCamera")->active_self());
    EXPECT_EQ(rescue::camera(*g).target.get(), &g->find("Props/B12")->transform());
    g->seconds(6.0);  // the faller appears and is nudged once along its forward axis
    EXPECT_TRUE(rescue::on(*g, "B13"));
    // scene() puts B13 at z = 0 with yaw 0, so its forward axis is +z and its z coordinate is the
    // whole nudge.
    const float nudge = g->find("Props/B13")->transform().position().z;
    EXPECT_GT(nudge, 0.0f);
    EXPECT_LT(nudge, 0.1f);
    g->seconds(20);  // the slow motion stretches the last 5.3 game seconds to 6.4 real ones
    const auto scales = time_scales(*g);
    // Pairs of game second and new scale. From 19.1 to 24.4 the real time is 2.0 / 0.8 + 1.5 / 0.5
    // + 1.8 / 2.0 = 2.5 + 3.0 + 0.9 = 6.4 s, so the cinematic ends 25.5 real seconds in, within
    // the 26.2 s run so far.
    const std::vector<std::pair<double, float>> expected = {{19.1, 0.8f}, {21.1, 0.5f}, {22.6, 2.0f}, {24.4, 1.0f}};
    ASSERT_EQ(scales.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(scales[i].first, expected[i].first, 0.05) << i;
        EXPECT_EQ(scales[i].second, expected[i].second) << i;
    }
    EXPECT_NEAR(since_load(*g, "Props/B6", false), 24.4, 0.05);
    EXPECT_NEAR(level::first_at(*g, "anim", {{"path", "Props/B6"}, {"param", "FreeFall"}}) - level::scene_loaded_at(*g), 17.6, 0.05);
    EXPECT_TRUE(rescue::on(*g, "B21"));
    EXPECT_TRUE(rescue::on(*g, "B5"));
    for (int i : {3, 4, 6, 7, 13, 15, 19, 20, 23}) EXPECT_FALSE(rescue::on(*g, "B" + std::to_string(i))) << i;
    EXPECT_TRUE(rescue::on(*g, "V6"));
    // Hero and controls were both off during the cinematic, so these two checks show that its end
    // restores them.
    EXPECT_TRUE(g->find("Player")->active_self());
    EXPECT_TRUE(g->find("Canvas/UI")->active_self());
    EXPECT_TRUE(g->find("Player")->get_component<engine::Animator>()->get_bool("carrystate"));
    EXPECT_EQ(rescue::arrow_target(*g), g->find("Props/B21"));
    const auto& hero = g->find("Player")->transform();
    // Position and yaw are those scene() gives to B22, the marker for the landing; moving it there
    // means changing the numbers here.
    EXPECT_NEAR(glm::distance(hero.position(), glm::vec3(5, 0, -7)), 0.0f, 1e-3f);
    EXPECT_NEAR(hero.euler_angles().y, 90.0f, 1e-2f);
}

TEST(RescueIntro, TheFreeFallCinematicTakesTwentySevenGameSecondsAndFortyFourRealOnes) {
    auto g = rescue::play(4);
    g->seconds(7.2);  // 3 s, 0.1 s, 4 s: the close-up with its damping begins
    auto& cam = rescue::camera(*g);
    EXPECT_EQ(cam.target.get(), &g->find("Props/F6")->transform());
    EXPECT_EQ(cam.distance, 1.0f);
    EXPECT_EQ(cam.height, 0.0f);
    EXPECT_EQ(cam.heightDamping, 5.0f);
    EXPECT_EQ(cam.rotationDamping, 0.0f);
    // F0 has taken over the pose that scene() gives to F4.
    const auto& faller = g->find("Props/F0")->transform();
    EXPECT_NEAR(glm::distance(faller.position(), glm::vec3(2, 50, 4)), 0.0f, 1e-3f);
    EXPECT_NEAR(faller.euler_angles().y, 15.0f, 1e-2f);
    // 7.2 + 36.8 = 44.0 real seconds, just before the camera goes off at 44.1; the next 0.3 s
    // passes that point.
    g->seconds(36.8);
    ASSERT_TRUE(g->find("SmoothCamera")->active_self());
    g->seconds(0.3);
    ASSERT_FALSE(g->find("SmoothCamera")->active_self());
    auto off = level::events(*g, "active", {{"path", "SmoothCamera"}, {"value", false}}).back();
    const double t0 = level::scene_loaded_at(*g);
    // Events carry two clocks: "g" is game time, which slow motion holds back, and "t" is real
    // time. The 17 s between 27.1 and 44.1 are what the scales below 1 add.
    EXPECT_NEAR(off["g"].get<double>() - t0, 27.1, 0.05);
    EXPECT_NEAR(off["t"].get<double>() - level::events(*g, "scene").front()["t"].get<double>(), 44.1, 0.1);
    const std::vector<float> expected = {0.4f, 0.1f, 0.6f, 1.0f, 0.3f, 1.0f};
    const auto scales = time_scales(*g);
    ASSERT_EQ(scales.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(scales[i].second, expected[i]) << i;
    // The component can still be read after its object is switched off, and it keeps the settings
    // of the last shot.
    EXPECT_EQ(cam.target.get(), &g->find("Props/F7")->transform());
    EXPECT_EQ(cam.heightDamping, 2.0f);
    EXPECT_EQ(cam.rotationDamping, 0.0f);
    // The controls stay up and the hero stays in play throughout.
    EXPECT_TRUE(level::events(*g, "active", {{"path", "Canvas/UI"}}).empty());
    EXPECT_TRUE(level::events(*g, "active", {{"path", "Player"}}).empty());
}

TEST(RescueIntro, MissionSixShowsThePersonOnTheGroundAfterTwoAndAHalfSeconds) {
    auto g = rescue::play(6);
    // 2.45 s and then 2.55 s lie on either side of the 2.5 s mark; the 4 s further down end just
    // past 6.5 s, when the camera is off again.
    g->seconds(2.45);
    EXPECT_FALSE(rescue::on(*g, "G6"));
    g->seconds(0.1);
    EXPECT_TRUE(rescue::on(*g, "G6"));
    EXPECT_TRUE(rescue::on(*g, "G4"));
    EXPECT_TRUE(g->find("SmoothCamera")->active_self());
    EXPECT_EQ(rescue::arrow_target(*g), g->find("Props/G6"));
    EXPECT_EQ(rescue::camera(*g).target.get(), &g->find("Props/G0")->transform());
    g->seconds(4);
    EXPECT_FALSE(g->find("SmoothCamera")->active_self());
}

TEST(RescueIntro, MissionFiveHasNoIntro) {
    auto g = rescue::play(5);
    g->seconds(10);
    // rfind with start position 0 returns 0 just when the path begins with "Props/", so this fails
    // for a switch of a prop, on or off, at any point of the run.
    for (auto& e : g->events("active")) EXPECT_NE(e["path"].get<std::string>().rfind("Props/", 0), 0u) << e.dump();
    EXPECT_FALSE(g->find("SmoothCamera")->active_self());
    EXPECT_EQ(rescue::arrow_target(*g), nullptr);
}

}  // namespace
