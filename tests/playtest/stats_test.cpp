// Win rates with their Wilson intervals, quantiles of time to win, and the aggregates per mission.
#include <gtest/gtest.h>

#include "app/playtest/stats.h"

namespace {

using namespace brawl::playtest;

// Checks the figures of the playtest report against values worked out by hand. The first two tests
// call wilson and quantile directly on small inputs. The aggregate tests build records with run(),
// pass them to aggregate and read the groups back by position, so the order of the groups is part
// of what they check. Everything is computed from literals, with no game running.
TEST(Wilson, MatchesTheTabulatedIntervals) {
    struct Case {
        int wins, n;
        double low, high;
    };
    // Reference values of the 95 % Wilson score interval (z = 1.96).
    const Case cases[] = {{0, 10, 0.0, 0.2775}, {10, 10, 0.7225, 1.0}, {5, 10, 0.2366, 0.7634}, {1, 100, 0.0018, 0.0545},
                          {50, 100, 0.4038, 0.5962}};
    for (const Case& c : cases) {
        const Interval i = wilson(c.wins, c.n);
        // The table is rounded to four decimals, hence the tolerance. For 0 wins of 10 the upper
        // bound is 3.8416 / 13.8416 = 0.2775.
        EXPECT_NEAR(i.low, c.low, 5e-4) << c.wins << "/" << c.n;
        EXPECT_NEAR(i.high, c.high, 5e-4) << c.wins << "/" << c.n;
    }
}

TEST(Quantile, InterpolatesBetweenOrderStatistics) {
    // Deliberately unsorted: quantile has to order the values itself.
    const std::vector<double> v = {40, 10, 30, 20, 50};
    EXPECT_DOUBLE_EQ(quantile(v, 0.5), 30);
    // The position is q times (n - 1): 0.1 * 4 = 0.4, so 10 + 0.4 * 10 = 14. Likewise 0.9 gives
    // position 3.6 and 46.
    EXPECT_DOUBLE_EQ(quantile(v, 0.1), 14);
    EXPECT_DOUBLE_EQ(quantile(v, 0.9), 46);
    EXPECT_DOUBLE_EQ(quantile({7}, 0.9), 7);
    // No values give 0, not an error.
    EXPECT_DOUBLE_EQ(quantile({}, 0.5), 0);
}

RunRecord run(const char* scene, int mission, const char* profile, const char* result, double time, double health, const char* cause = "",
              const char* kind = "") {
    RunRecord r;
    r.planned = {scene, mission, 1, profile};
    r.result = result;
    r.game_time = time;
    r.health = health;
    r.cause = cause;
    r.cause_kind = kind;
    return r;
}

TEST(Aggregate, OnePerMissionAndProfileWithCausesRanked) {
    // Human and expert runs are interleaved, so grouping cannot rely on neighbours. The groups are
    // expected in order of first appearance.
    const std::vector<RunRecord> runs = {
        run("City", 0, "human", "failure", 12, 0, "enemy blows", "Gangster"),
        run("City", 0, "expert", "success", 40, 0.5),
        run("City", 0, "human", "success", 60, 0.2),
        run("City", 0, "human", "time up", 500, 0.7, "clock"),
        run("City", 0, "human", "failure", 30, 0, "enemy blows", "Gangster"),
        run("City", 0, "expert", "success", 20, 0.9),
        run("City", 1, "human", "crashed", 0, 1),
    };
    const auto aggs = aggregate(runs);
    ASSERT_EQ(aggs.size(), 3u);
    const Aggregate& human = aggs[0];
    EXPECT_EQ(human.profile, "human");
    EXPECT_EQ(human.runs, 4);
    EXPECT_EQ(human.wins, 1);
    EXPECT_DOUBLE_EQ(human.win_rate, 0.25);
    ASSERT_EQ(human.causes.size(), 2u);
    // A cause with a kind is joined to it by a colon; "clock", which has none, stands alone.
    EXPECT_EQ(human.causes[0], std::make_pair(std::string("enemy blows: Gangster"), 2));
    EXPECT_EQ(human.causes[1], std::make_pair(std::string("clock"), 1));
    const Aggregate& expert = aggs[1];
    EXPECT_EQ(expert.wins, 2);
    // The median of 40 and 20 is their midpoint; health left is the mean of 0.5 and 0.9.
    EXPECT_DOUBLE_EQ(expert.win_time_median, 30);
    EXPECT_DOUBLE_EQ(expert.health_left, 0.7);
    EXPECT_TRUE(expert.causes.empty());
    EXPECT_EQ(aggs[2].causes.front().first, "crashed");  // a crashed run is a cause of its own, never a loss to the game
}

// Health left is the median of the wins; blows per attack pool every run's attacks.
TEST(Aggregate, MedianHealthLeftAndBlowsPerEnemyAttack) {
    // The lost run must stay out: with its 0.0 the median would be 0.25 instead of 0.3.
    std::vector<RunRecord> runs = {run("City", 1, "human", "success", 10, 0.9), run("City", 1, "human", "success", 10, 0.2),
                                   run("City", 1, "human", "success", 10, 0.3), run("City", 1, "human", "failure", 10, 0.0)};
    // The sums are 20 attacks and 24 blows. The third run has no attacks, so a ratio per run would
    // divide by zero.
    const int attacks[] = {4, 6, 0, 10}, blows[] = {3, 9, 0, 12};
    const double worst[] = {0.2, 0.3, 0, 0.4};
    for (size_t i = 0; i < runs.size(); ++i) {
        runs[i].enemy_attacks = attacks[i];
        runs[i].blows_taken = blows[i];
        runs[i].worst_attack = worst[i];
    }
    const Aggregate a = aggregate(runs).front();
    EXPECT_DOUBLE_EQ(a.health_left_median, 0.3);
    EXPECT_NEAR(a.health_left, 1.4 / 3, 1e-12);
    EXPECT_EQ(a.enemy_attacks, 20);
    EXPECT_DOUBLE_EQ(a.blows_per_attack(), 24.0 / 20);
    // The maximum comes from the lost run, so losses count here although they don't for health
    // left.
    EXPECT_DOUBLE_EQ(a.worst_attack, 0.4);
}

}  // namespace
