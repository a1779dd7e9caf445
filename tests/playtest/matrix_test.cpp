// The matrix's order, its seed ranges and shards.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/playtest/matrix.h"

namespace {

using namespace brawl::playtest;

// Turns short texts and small matrices into runs and shards and holds them to known results.
// parse_seeds and parse_shard read the texts, expand lists a matrix in a fixed order, slice cuts a
// shard from that list, and plan must give the same shard from the matrix alone. The order of
// expand is the reference for the shard tests, so a change to it changes which runs a shard holds.
// Nothing is played here and no file is read.
TEST(Seeds, RangesAndSingleSeeds) {
    EXPECT_EQ(parse_seeds("1..100"), std::make_pair(uint64_t{1}, uint64_t{100}));
    EXPECT_EQ(parse_seeds("7"), std::make_pair(uint64_t{7}, uint64_t{7}));
    EXPECT_EQ(parse_seeds("3..3"), std::make_pair(uint64_t{3}, uint64_t{3}));
}

TEST(Seeds, BadRangesAreRefusedWithTheText) {
    // The texts break the form in different ways: a falling range, a missing end, letters, a third
    // dot, a sign, or a trailing letter that a number parser stopping early would let through.
    for (const char* bad : {"5..1", "", "1..", "..4", "a..b", "1...3", "-1..2", "1..2x"}) {
        try {
            parse_seeds(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("'") + bad + "'"), std::string::npos) << e.what();
        }
    }
}

TEST(Shard, GoodAndBad) {
    EXPECT_EQ(parse_shard("2/4"), (Shard{2, 4}));
    EXPECT_EQ(parse_shard("1/1"), (Shard{1, 1}));
    for (const char* bad : {"3/2", "0/2", "1/0", "2", "a/b", "1/2/3", "-1/2", ""})
        EXPECT_THROW(parse_shard(bad), std::invalid_argument) << bad;
}

TEST(Matrix, ExpandsInSceneMissionSeedProfileOrder) {
    const Matrix m{{"Scene", "City"}, {0, 3}, 5, 6, {"expert", "human"}, {}};
    const auto runs = expand(m);
    // Two scenes, missions, seeds and profiles make 2 * 2 * 2 * 2 = 16; the profile changes
    // fastest, so mission 3 starts at run 4, after two seeds of two profiles.
    ASSERT_EQ(runs.size(), 16u);
    EXPECT_EQ(runs[0], (PlannedRun{"Scene", 0, 5, "expert"}));
    EXPECT_EQ(runs[1], (PlannedRun{"Scene", 0, 5, "human"}));
    EXPECT_EQ(runs[2], (PlannedRun{"Scene", 0, 6, "expert"}));
    EXPECT_EQ(runs[4], (PlannedRun{"Scene", 3, 5, "expert"}));
    EXPECT_EQ(runs[15], (PlannedRun{"City", 3, 6, "human"}));
}

TEST(Matrix, ShardsTakeEveryRunOnce) {
    const auto runs = expand({{"Scene", "City", "Rescue"}, {0, 1, 2, 3, 4, 5, 6}, 1, 9, {"expert", "human"}, {}});
    for (int n : {1, 2, 4, 7, 500}) {
        std::vector<PlannedRun> all;
        for (int i = 1; i <= n; ++i) {
            const auto part = slice(runs, {i, n});
            // For 378 runs a shard out of four holds at most 95, and with 500 shards each holds
            // one run or none.
            EXPECT_LE(part.size(), runs.size() / n + 1) << i << "/" << n;
            all.insert(all.end(), part.begin(), part.end());
        }
        ASSERT_EQ(all.size(), runs.size()) << n;
        for (const PlannedRun& r : runs) EXPECT_EQ(std::count(all.begin(), all.end(), r), 1) << n;
    }
}

TEST(Matrix, AShardIsPlannedWithoutListingTheMatrix) {
    const Matrix small{{"Scene", "City", "Rescue"}, {0, 1, 2, 3}, 1, 9, {"expert", "human"}, {{"City", {1, 3}}}};
    const auto runs = expand(small);
    EXPECT_EQ(run_count(small), runs.size());
    for (int n : {1, 2, 7, 500})
        for (int i = 1; i <= n; ++i) ASSERT_EQ(plan(small, {i, n}), slice(runs, {i, n})) << i << "/" << n;

    // 44 million runs, of which a shard plays 44: the k-th is run 2 + k * 1000000 of the matrix.
    const Matrix large{{"Scene", "City"}, {0, 1}, 1, 5500000, {"expert", "human"}, {{"City", {1}}}};
    // City leaves out mission 1, so three (scene, mission) groups of 5500000 * 2 runs remain.
    ASSERT_EQ(run_count(large), 33000000u);
    const auto part = plan(large, {3, 1000000});
    ASSERT_EQ(part.size(), 33u);
    for (size_t k = 0; k < part.size(); ++k) {
        // For k = 11 the index is 11000002: group 1, within 2, thus Scene, mission 1, seed 2,
        // expert.
        const uint64_t index = 2 + k * 1000000;  // 11 million runs per (scene, mission)
        const uint64_t group = index / 11000000, within = index % 11000000;
        const PlannedRun expected{group < 2 ? "Scene" : "City", group == 1 ? 1 : 0, 1 + within / 2, within % 2 ? "human" : "expert"};
        EXPECT_EQ(part[k], expected) << k;
    }
    EXPECT_NE(matrix_problem(large), "");
    // Seeds 0..UINT64_MAX number 2^64, one more than the type holds; the count stops at the
    // maximum instead of wrapping to 0.
    EXPECT_EQ(run_count({{"Scene"}, {0}, 0, UINT64_MAX, {"expert"}, {}}), UINT64_MAX);
    EXPECT_EQ(matrix_problem({{"Scene"}, {0}, 1, 1000000, {"expert"}, {}}), "");
    EXPECT_NE(matrix_problem({{"Scene"}, {0}, 1, 1000001, {"expert"}, {}}), "");
}

TEST(Matrix, LeavesOutTheMissionsALevelDoesNotSetUp) {
    const Matrix m{{"Scene", "City"}, {0, 3, 4}, 1, 1, {"expert"}, {{"City", {3, 4}}}};
    EXPECT_EQ(expand(m), (std::vector<PlannedRun>{{"Scene", 0, 1, "expert"}, {"Scene", 3, 1, "expert"}, {"Scene", 4, 1, "expert"},
                                                  {"City", 0, 1, "expert"}}));
}

TEST(Matrix, ReadsBackFromJson) {
    for (const Matrix& m : {Matrix{{"City"}, {2}, 1, 3, {"human"}, {}}, Matrix{{"City"}, {2, 5}, 1, 3, {"human"}, {{"City", {5}}}}})
        EXPECT_EQ(matrix_from_json(to_json(m)), m);
    EXPECT_THROW(matrix_from_json({{"scenes", {"City"}}}), std::runtime_error);
}

}  // namespace
