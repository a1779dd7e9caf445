// Building navigation meshes from static triangles: what is walkable, what cuts the mesh, and
// the clear refusal of scenes that give no mesh.
#include "scenes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

namespace navtest {
namespace {

// Turns triangle scenes into navigation meshes and checks the result from outside, by status,
// message and sampled points. The first tests put the mesh into a NavWorld and use sample_position
// with a chosen search radius: a hit shows mesh within reach, a miss shows that it was cut away. A
// table of scenes then covers builds that succeed and builds that are refused, each with its
// status and part of its message. The cache tests count builds to tell a stored mesh from a new
// one. A mesh is moved into its world, so what a test needs from it directly must be read before
// that.
TEST(NavMeshBuild, FloorWithWallIsBuiltAndTheWallCutsIt) {
    const Soup soup = floor_with_wall();
    NavMesh mesh = build_nav_mesh(soup.view());
    ASSERT_EQ(mesh.status(), BuildStatus::built) << mesh.message();
    EXPECT_FALSE(mesh.empty());
    EXPECT_GT(mesh.polygon_count(), 0);
    NavWorld world(std::move(mesh));

    glm::vec3 out;
    for (glm::vec3 open : {glm::vec3(-5, 0, -5), glm::vec3(5, 0, 5), glm::vec3(8, 0, 0), glm::vec3(0, 0, 3)}) {
        ASSERT_TRUE(world.sample_position(open + glm::vec3(0, 0.3f, 0), 0.5f, out)) << open.x << "," << open.z;
        EXPECT_NEAR(out.x, open.x, 1e-3f);
        EXPECT_NEAR(out.z, open.z, 1e-3f);
        EXPECT_NEAR(out.y, 0.0f, 1e-3f);
    }
    // Inside and right beside the wall, and on top of it, nothing is walkable: the mesh keeps the
    // agent radius away from it, and the wall's top is too narrow to stand on.
    for (glm::vec3 blocked : {glm::vec3(0, 0, 0), glm::vec3(-4, 0, 0.4f), glm::vec3(5.9f, 0, -0.4f),
                              glm::vec3(0, 3, 0)}) {
        EXPECT_FALSE(world.sample_position(blocked, 0.2f, out)) << blocked.x << "," << blocked.y << "," << blocked.z;
    }
    // The floor's outer border is kept the radius in from its edge, too.
    EXPECT_FALSE(world.sample_position({9.8f, 0, 2}, 0.2f, out));
    ASSERT_TRUE(world.sample_position({9.8f, 0, 2}, 1.0f, out));
    EXPECT_NEAR(out.x, 9.5f, 0.3f);
}

// The mesh lies on a floor at a round height, and at most a voxel above any other.
class NavMeshSurface : public testing::TestWithParam<float> {};

// Runs once for each floor height, to cover heights that fall on a voxel boundary and heights
// between two.
TEST_P(NavMeshSurface, LiesOnTheFloor) {
    const float top = GetParam();
    Soup soup;
    soup.add_box({-10, top - 0.37f, -10}, {10, top, 10});
    const BuildSettings settings;
    NavWorld world(build_nav_mesh(soup.view(), settings));
    glm::vec3 out;
    ASSERT_TRUE(world.sample_position({1, top, 2}, 0.5f, out));
    // The height counted in voxels. If it is a whole number, the surface can be met exactly;
    // otherwise it is rounded up, by less than one voxel.
    const float cells = top / settings.cell_height;
    // The division is done in floats, so a whole number is accepted within a thousandth.
    const bool round = std::abs(cells - std::round(cells)) < 1e-3f;
    // The mesh may lie above the floor but never below it.
    EXPECT_GE(out.y, top);
    EXPECT_LE(out.y, top + (round ? 1e-3f : settings.cell_height + 1e-3f));
}

INSTANTIATE_TEST_SUITE_P(Heights, NavMeshSurface, testing::Values(0.0f, 1.0f, -2.5f, 12.3f, 0.04f, 3.77f));

// Half the floor lies under a slab 1.2 units up: only agents shorter than that fit beneath.
class NavMeshHeadroom : public testing::TestWithParam<std::pair<float, bool>> {};

TEST_P(NavMeshHeadroom, KeepsAgentsFromPlacesLowerThanThem) {
    const auto [height, fits] = GetParam();
    Soup soup;
    soup.add_box({-10, -0.5f, -10}, {10, 0, 10});
    // The slab covers the half with x > 0. Its underside is at 1.2 and its top at 1.4.
    soup.add_box({0, 1.2f, -10}, {10, 1.4f, 10});
    BuildSettings settings;
    settings.agent.height = height;
    NavWorld world(build_nav_mesh(soup.view(), settings));
    ASSERT_TRUE(world.has_mesh()) << world.mesh().message();
    glm::vec3 out;
    // The open half works as a control: it must be walkable for either height, so a miss under the
    // slab is due to the headroom.
    EXPECT_TRUE(world.sample_position({-5, 0, 0}, 0.5f, out));
    // The search reaches 0.5 from the floor, which keeps the mesh on top of the slab, at 1.4, from
    // being taken for the floor beneath it.
    EXPECT_EQ(world.sample_position({5, 0, 0}, 0.5f, out), fits);
}

INSTANTIATE_TEST_SUITE_P(Heights, NavMeshHeadroom,
                         testing::Values(std::pair{2.0f, false}, std::pair{1.0f, true}));

struct Outcome {
    const char* name;
    std::function<Soup()> scene;
    // May be left empty, in which case the scene is built with the default settings.
    std::function<void(BuildSettings&)> adjust;
    BuildStatus status;
    const char* message;  // part of the message; "" when built
};

// One box, giving 24 vertices and 36 indices, or 12 triangles. The messages expected in the table
// name these counts, so a change here has to be carried over to them.
Soup floor_only() {
    Soup s;
    s.add_box({-10, -0.5f, -10}, {10, 0, 10});
    return s;
}

// Each scene differs from a plain case in one respect, so the status can be put down to that. The
// same 30 degree ramp appears twice, walkable by default and refused once the limit is lowered to
// 20.
const Outcome kOutcomes[] = {
    {"a gentle ramp is walkable", [] { return ramp(30); }, {}, BuildStatus::built, ""},
    {"a ramp steeper than the slope limit is not", [] { return ramp(60); }, {}, BuildStatus::no_walkable_surface,
     "no place"},
    {"the slope limit decides", [] { return ramp(30); }, [](BuildSettings& s) { s.agent.max_slope_degrees = 20; },
     BuildStatus::no_walkable_surface, "radius 0.5"},
    {"a floor whose top faces down is not walkable",
     [] {
         // The order of the corners decides which way the face looks. Here the first two edges run
         // along +x and then +z, which by the right-hand rule gives a normal along -y.
         Soup s;
         s.add_quad({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5});
         return s;
     },
     {}, BuildStatus::no_walkable_surface, "no place"},
    {"a wall alone has nothing wide enough to stand on",
     [] {
         Soup s;
         // The wall's top is 0.5 deep, and an agent of radius 0.5 needs its radius free on both
         // sides, so nothing is left of it.
         s.add_box({-6, 0, -0.25f}, {6, 3, 0.25f});
         return s;
     },
     {}, BuildStatus::no_walkable_surface, "no place"},
    {"an empty scene has no geometry", [] { return Soup{}; }, {}, BuildStatus::no_geometry, "no static triangles"},
    {"indices must come in threes",
     [] {
         Soup s = floor_only();
         // One index more than the 36 of the box makes 37, which is not a multiple of three.
         s.indices.push_back(0);
         return s;
     },
     {}, BuildStatus::invalid_input, "37 indices"},
    {"an index past the vertices is named",
     [] {
         Soup s = floor_only();
         // Index 4 belongs to the second triangle, which the message calls triangle 1 as it counts
         // from zero. The valid vertices are 0 to 23.
         s.indices[4] = 99;
         return s;
     },
     {}, BuildStatus::invalid_input, "triangle 1 refers to vertex 99, but there are only 24 vertices"},
    {"a vertex that is not finite is named",
     [] {
         Soup s = floor_only();
         s.vertices[2].y = std::numeric_limits<float>::quiet_NaN();
         return s;
     },
     {}, BuildStatus::invalid_input, "vertex 2 is not a finite point"},
    {"a cell size of zero is refused", floor_only, [](BuildSettings& s) { s.cell_size = 0; },
     BuildStatus::invalid_input, "cell_size must be a positive number"},
    {"a negative agent radius is refused", floor_only, [](BuildSettings& s) { s.agent.radius = -1; },
     BuildStatus::invalid_input, "agent.radius"},
    {"a slope limit of 90 degrees is refused", floor_only, [](BuildSettings& s) { s.agent.max_slope_degrees = 90; },
     BuildStatus::invalid_input, "agent.max_slope_degrees"},
    {"a scene too large for the voxel grid is refused",
     [] {
         Soup s = floor_only();
         // One far vertex stretches the scene from 10 to -5000, 5010 units a side, while it still
         // has 12 triangles: the refusal depends on extent, not on triangle count.
         s.vertices[0] = {-5000, -0.5f, -5000};
         return s;
     },
     {}, BuildStatus::invalid_input, "max_cells"},
};

class NavMeshOutcome : public testing::TestWithParam<Outcome> {};

TEST_P(NavMeshOutcome, GivesTheExpectedStatus) {
    const Outcome& c = GetParam();
    BuildSettings settings;
    // Calling an empty std::function throws, so entries without an adjustment have to be skipped.
    if (c.adjust) c.adjust(settings);
    const Soup soup = c.scene();
    const NavMesh mesh = build_nav_mesh(soup.view(), settings);
    EXPECT_EQ(mesh.status(), c.status) << to_string(mesh.status()) << ": " << mesh.message();
    EXPECT_EQ(mesh.empty(), c.status != BuildStatus::built);
    // An empty string is found in any text, so entries that expect a built mesh pass here whatever
    // the message says.
    EXPECT_NE(mesh.message().find(c.message), std::string::npos) << mesh.message();
}

INSTANTIATE_TEST_SUITE_P(Scenes, NavMeshOutcome, testing::ValuesIn(kOutcomes), [](const auto& info) {
    // gtest takes letters, digits and underscores in a test name, so the sentence is changed
    // accordingly. The cast in the loop is needed because isalnum is undefined for negative char
    // values.
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace
}  // namespace navtest

namespace navtest {
namespace {

// A copy from the cache behaves as the mesh it was built as, and stands on its own.
TEST(NavMeshCache, BuildsOnceForTheSameInputsAndHandsOutIndependentMeshes) {
    const Soup soup = floor_with_wall();
    // Built without the cache, as the reference for the cached copy.
    NavMesh built = build_nav_mesh(soup.view());
    NavMeshCache cache;
    NavMesh first = cache.get(soup.view());
    NavMesh second = cache.get(soup.view());
    EXPECT_EQ(cache.builds(), 1u);
    ASSERT_EQ(second.status(), BuildStatus::built);
    // Different Detour objects: each mesh handed out has its own, so a world using one cannot
    // disturb another.
    EXPECT_NE(first.detour(), second.detour());
    EXPECT_EQ(second.polygon_count(), built.polygon_count());

    NavWorld from_scratch(std::move(built));
    NavWorld from_cache(std::move(second));
    { NavMeshCache gone = std::move(cache); }  // the copy outlives the cache and the first copy
    // Drops the first mesh as well, so from_cache has to live on its own data when it is sampled
    // below.
    first = NavMesh();
    glm::vec3 a, b;
    for (glm::vec3 p : {glm::vec3(-5, 0.3f, -5), glm::vec3(0, 0.3f, 0.4f), glm::vec3(9.8f, 0, 2)}) {
        // Both the answer and the point must agree, for open floor, a spot beside the wall and one
        // past the mesh edge.
        ASSERT_EQ(from_scratch.sample_position(p, 1.0f, a), from_cache.sample_position(p, 1.0f, b));
        EXPECT_EQ(a, b);
    }
}

TEST(NavMeshCache, BuildsAgainForChangedInputsAndForgetsTheLeastRecentlyUsed) {
    Soup a = floor_with_wall(), moved = a;
    // Shifting a single coordinate of one vertex is enough to count as another scene.
    moved.vertices.back().x += 0.5f;
    BuildSettings wide;
    wide.agent.radius = 1.0f;
    // Room for two meshes, so the third distinct input has to push one out.
    NavMeshCache cache(2);
    cache.get(a.view());
    cache.get(moved.view());
    EXPECT_EQ(cache.builds(), 2u);
    cache.get(a.view());  // still held, and now the most recent
    EXPECT_EQ(cache.builds(), 2u);
    // Same triangles but other settings, so this is a new build. At this point `moved` has gone
    // unused longest, as the scene before it was asked for again.
    cache.get(a.view(), wide);  // pushes out `moved`
    EXPECT_EQ(cache.builds(), 3u);
    // A hit here shows that the entry pushed out was not simply the oldest one added.
    cache.get(a.view());
    EXPECT_EQ(cache.builds(), 3u);
    // Building again, the fourth time, confirms that `moved` was the one dropped.
    cache.get(moved.view());
    EXPECT_EQ(cache.builds(), 4u);
}

TEST(NavMeshCache, KeepsTheReasonWhenThereIsNoMesh) {
    Soup wall;
    wall.add_quad({0, 0, 0}, {0, 3, 0}, {0, 3, 3}, {0, 0, 3});  // upright: nothing to stand on
    NavMeshCache cache;
    const NavMesh once = cache.get(wall.view());
    const NavMesh twice = cache.get(wall.view());
    // A failed build is stored like a good one, so asking again for a scene without a mesh does
    // not repeat the work.
    EXPECT_EQ(cache.builds(), 1u);
    EXPECT_TRUE(twice.empty());
    EXPECT_EQ(twice.status(), BuildStatus::no_walkable_surface);
    // The copy must carry the explanation too, as a caller may see nothing but the cached result.
    EXPECT_EQ(twice.message(), once.message());
}

}  // namespace
}  // namespace navtest
