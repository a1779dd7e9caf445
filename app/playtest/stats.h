#pragma once
// What a playtest's runs say per mission and profile: win rate with its 95 % Wilson interval,
// time to win, health left, and the causes of failure, most frequent first.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/playtest/run.h"

namespace brawl::playtest {

struct Interval {
    double low = 0, high = 0;
};
// The Wilson score interval of `wins` in `n` trials at the normal quantile z (1.96 for 95 %).
Interval wilson(int wins, int n, double z = 1.96);
// The p-th quantile (0..1) by linear interpolation between the order statistics; 0 when empty.
double quantile(std::vector<double> values, double p);

struct Aggregate {
    std::string scene, profile;
    int mission = 0;
    int runs = 0, wins = 0;
    double win_rate = 0;
    Interval interval;
    double win_time_median = 0, win_time_p10 = 0, win_time_p90 = 0;
    double health_left = 0;         // mean over wins
    double health_left_median = 0;  // over wins
    int enemy_attacks = 0, blows_taken = 0;  // summed over the runs
    double worst_attack = 0;        // the most of the hero's bar one enemy attack took, in any run
    // Blows the hero took per melee attack started on him; 0 when none was.
    double blows_per_attack() const { return enemy_attacks ? static_cast<double>(blows_taken) / enemy_attacks : 0; }
    std::vector<std::pair<std::string, int>> causes;   // "enemy blows: Gangster", most frequent first
    std::vector<std::pair<std::string, int>> results;  // every result that occurred, with its count
    std::vector<double> win_times;                     // sorted, for the distributions of the report
    // Every run ended without a result: a level that has none (the training ground).
    bool no_result_by_design() const { return results.size() == 1 && results.front().first == "no result"; }
};

// One aggregate per scene, mission and profile present in the runs, in the runs' first-seen order.
std::vector<Aggregate> aggregate(const std::vector<RunRecord>& runs);
nlohmann::json to_json(const Aggregate& a);

}  // namespace brawl::playtest
