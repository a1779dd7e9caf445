/*
 * Sums up run records per scene, mission and profile. aggregate makes one pass over the runs to
 * count and collect, then a second over the groups to work out rates, the interval, quantiles and
 * rankings, with wilson and quantile doing the arithmetic. Figures on time and health come from
 * won runs only.
 */
#include "app/playtest/stats.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace brawl::playtest {

Interval wilson(int wins, int n, double z) {
    // Without trials nothing is known about the rate, so the interval is the whole range.
    if (n <= 0) return {0, 1};
    const double p = static_cast<double>(wins) / n, z2 = z * z;
    // With 8 wins in 10 the centre is 0.717 and the half width 0.227, giving about 0.49 to 0.94.
    // The centre is pulled from 0.8 towards one half, more so the fewer the runs.
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z2 / (4.0 * n * n)) / (1 + z2 / n);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

double quantile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // For {10, 20, 30, 40} and p = 0.9 the position is 2.7, so the result is 30 + 0.7 * 10 = 37. p
    // must lie in 0..1, or the index leaves the vector.
    const double pos = p * static_cast<double>(values.size() - 1);
    const size_t below = static_cast<size_t>(std::floor(pos));
    // At p = 1 `below` is already the last value, so its neighbour is held there too.
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (pos - static_cast<double>(below)) * (values[above] - values[below]);
}

namespace {

std::vector<std::pair<std::string, int>> ranked(const std::map<std::string, int>& counts) {
    std::vector<std::pair<std::string, int>> out(counts.begin(), counts.end());
    // The map hands the names over in alphabetical order and a stable sort keeps that order among
    // equal counts, so the same runs give the same list.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}

}  // namespace

std::vector<Aggregate> aggregate(const std::vector<RunRecord>& runs) {
    std::vector<Aggregate> out;
    std::map<std::tuple<std::string, int, std::string>, size_t> slot;
    // These vectors run parallel to `out`: index i means the same group in each, so they must grow
    // together.
    std::vector<std::map<std::string, int>> causes, results;
    std::vector<double> health_sum;
    std::vector<std::vector<double>> health_won;
    for (const RunRecord& r : runs) {
        const auto key = std::make_tuple(r.planned.scene, r.planned.mission, r.planned.profile);
        auto [it, fresh] = slot.try_emplace(key, out.size());
        if (fresh) {
            Aggregate a;
            a.scene = r.planned.scene;
            a.mission = r.planned.mission;
            a.profile = r.planned.profile;
            out.push_back(a);
            causes.emplace_back();
            results.emplace_back();
            health_sum.push_back(0);
            health_won.emplace_back();
        }
        const size_t i = it->second;
        // Taken after the push_back above, which may move the elements and leave an earlier
        // reference dangling.
        Aggregate& a = out[i];
        ++a.runs;
        a.enemy_attacks += r.enemy_attacks;
        a.blows_taken += r.blows_taken;
        a.worst_attack = std::max(a.worst_attack, r.worst_attack);
        ++results[i][r.result];
        if (r.result == "success") {
            ++a.wins;
            a.win_times.push_back(r.game_time);
            health_sum[i] += r.health;
            health_won[i].push_back(r.health);
        } else if (!r.cause.empty()) {
            ++causes[i][r.cause_kind.empty() ? r.cause : r.cause + ": " + r.cause_kind];
        } else if (r.result == "crashed" || r.result == "hung") {
            // Such a run has no cause from the game, so its result stands in as one. A plain "no
            // result" is counted among the results only.
            ++causes[i][r.result];
        }
    }
    for (size_t i = 0; i < out.size(); ++i) {
        Aggregate& a = out[i];
        a.win_rate = static_cast<double>(a.wins) / a.runs;
        a.interval = wilson(a.wins, a.runs);
        std::sort(a.win_times.begin(), a.win_times.end());
        a.win_time_median = quantile(a.win_times, 0.5);
        a.win_time_p10 = quantile(a.win_times, 0.1);
        a.win_time_p90 = quantile(a.win_times, 0.9);
        // Without a win this is 0, as are the medians and the win times; `wins` tells that apart
        // from a real 0.
        a.health_left = a.wins ? health_sum[i] / a.wins : 0;
        a.health_left_median = quantile(health_won[i], 0.5);
        a.causes = ranked(causes[i]);
        a.results = ranked(results[i]);
    }
    return out;
}

nlohmann::json to_json(const Aggregate& a) {
    auto pairs = [](const std::vector<std::pair<std::string, int>>& v) {
        // An array keeps the ranking, which a JSON object would lose by sorting its keys.
        nlohmann::json j = nlohmann::json::array();
        for (const auto& [name, n] : v) j.push_back({{"name", name}, {"count", n}});
        return j;
    };
    return {{"scene", a.scene},
            {"mission", a.mission},
            {"profile", a.profile},
            {"runs", a.runs},
            {"wins", a.wins},
            {"win_rate", a.win_rate},
            {"win_rate_95", {a.interval.low, a.interval.high}},
            {"win_time", {{"median", a.win_time_median}, {"p10", a.win_time_p10}, {"p90", a.win_time_p90}}},
            {"health_left", a.health_left},
            {"health_left_median", a.health_left_median},
            {"enemy_attacks", a.enemy_attacks},
            {"blows_taken", a.blows_taken},
            {"blows_per_attack", a.blows_per_attack()},
            {"worst_attack", a.worst_attack},
            {"causes", pairs(a.causes)},
            {"results", pairs(a.results)}};
}

}  // namespace brawl::playtest
