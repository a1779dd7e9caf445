// The spawner: its cap of live enemies, its interval, where copies appear and how big they are.
#include <gtest/gtest.h>

#include <set>

#include "arena.h"
#include "engine/render.h"

namespace {

// The component's keys, "Radiun" included, have to be spelled as they stand here. The MeshRenderer
// is present so that a test can see it switched off.
std::string spawner(float interval, float cap, int radius, const std::string& what = "Zombie") {
    return R"J({"name": "Spawner", "position": [3, 1, -2],
      "components": [{"type": "MeshRenderer"},
                     {"type": "Spawner", "ObjectSpawn": ")J" + what + R"J(", "TimeSpawn": )J" + std::to_string(interval) +
           R"J(, "ObjectCount": )J" + std::to_string(cap) + R"J(, "Radiun": )J" + std::to_string(radius) + "}]}";
}

// Zombie carries the Enemy tag and Crate carries none; the test of what counts against the cap
// rests on that difference.
testkit::Game::Files with_templates(const std::string& objects) {
    return arena::files(objects, {{"templates/Zombie.json", R"J({"name": "Zombie", "tag": "Enemy"})J"},
                                  {"templates/Crate.json", R"J({"name": "Crate"})J"}});
}

// Finds spawned objects by the "(Clone)" suffix among the scene's roots, so a copy placed under a
// parent would be missed. The pointers are not owned and hold while the objects live.
std::vector<engine::GameObject*> copies(testkit::Game& g, const std::string& name) {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* root : g.rt().roots())
        if (root->name() == name + "(Clone)") out.push_back(root);
    return out;
}

std::vector<double> spawn_times(testkit::Game& g) {
    std::vector<double> out;
    for (auto& e : g.events("spawn")) out.push_back(e["g"].get<double>());
    return out;
}

TEST(Spawner, SpawnsOncePerIntervalUpToTheCapAndAgainWhenAnEnemyIsGone) {
    testkit::Game g(with_templates(spawner(2, 3, 0)), arena::one_step_per_frame);
    // Eleven seconds hold five intervals of 2 s, so stopping at three spawns is the work of the
    // cap.
    g.seconds(11);
    const auto times = spawn_times(g);
    ASSERT_EQ(times.size(), 3u);
    // Each spawn comes in the first frame at least an interval after the last one.
    const double frame = 0.02;
    EXPECT_GE(times[0], 2.0 - 1e-6);
    EXPECT_LE(times[0], 2.0 + frame + 1e-6);
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 2.0 - 1e-6) << i;
        EXPECT_LE(times[i] - times[i - 1], 2.0 + frame + 1e-6) << i;
    }
    EXPECT_FALSE(g.find("Spawner")->get_component<engine::MeshRenderer>()->enabled());

    // Deactivating is enough to free a place; the object need not be destroyed. Index 1 exists
    // because three spawns were asserted above.
    copies(g, "Zombie")[1]->set_active(false);  // one enemy died and was deactivated
    g.frames(1);
    ASSERT_EQ(spawn_times(g).size(), 4u);
    EXPECT_NEAR(spawn_times(g)[3], g.rt().game_time(), 1e-6);  // at once: the interval had passed
    // Three are live again, so two more intervals pass without a spawn.
    g.seconds(5);
    EXPECT_EQ(spawn_times(g).size(), 4u);
}

TEST(Spawner, OnlyCopiesTaggedEnemyCountAgainstTheCap) {
    testkit::Game g(with_templates(spawner(1, 2, 0, "Crate")), arena::one_step_per_frame);
    // Five spawns, each at most a frame late, end by about 5.1 s. That is more than the cap of 2,
    // which untagged crates never fill.
    g.seconds(5.5);
    EXPECT_EQ(spawn_times(g).size(), 5u);
}

TEST(Spawner, ACapOfZeroSpawnsNothing) {
    // An interval of 0 takes the waiting away, so the cap alone holds the spawner back.
    testkit::Game g(with_templates(spawner(0, 0, 3)), arena::one_step_per_frame);
    g.seconds(5);
    EXPECT_TRUE(spawn_times(g).empty());
}

TEST(Spawner, CopiesFallFromTwentyUnitsUpAtMostOneUnitOffOnTheNegativeSideAndAreScaledFiveToNineteen) {
    // With interval 0 one copy appears per frame, and 300 frames stay well under the cap of 1000,
    // giving a sample large enough to meet each offset and scale.
    testkit::Game g(with_templates(spawner(0, 1000, 1)), arena::one_step_per_frame);
    g.frames(300);
    const auto made = copies(g, "Zombie");
    ASSERT_EQ(made.size(), 300u);
    std::set<std::pair<int, int>> offsets;
    std::set<int> scales;
    for (engine::GameObject* c : made) {
        const glm::vec3 off = c->transform().position() - glm::vec3(3, 1, -2);
        // The Zombie template has no body to pull it down, so the copies are still at their spawn
        // height when measured.
        EXPECT_FLOAT_EQ(off.y, 20.0f);
        // With radius 1 the offset is a whole number from -1 up to but not including 1, which
        // leaves -1 and 0.
        EXPECT_TRUE(off.x == -1.0f || off.x == 0.0f) << off.x;
        EXPECT_TRUE(off.z == -1.0f || off.z == 0.0f) << off.z;
        offsets.insert({static_cast<int>(off.x), static_cast<int>(off.z)});
        const glm::vec3 s = c->transform().local_scale();
        EXPECT_EQ(s.x, s.y);
        EXPECT_EQ(s.x, s.z);
        EXPECT_EQ(s.x, std::floor(s.x));
        scales.insert(static_cast<int>(s.x));
        EXPECT_EQ(c->transform().rotation(), glm::quat(1, 0, 0, 0));
    }
    // Two values on x and two on z make four pairs; whole scales from 5 to 19 make 15 values.
    EXPECT_EQ(offsets.size(), 4u);
    EXPECT_EQ(*scales.begin(), 5);
    EXPECT_EQ(*scales.rbegin(), 19);
    EXPECT_EQ(scales.size(), 15u);
}

}  // namespace
