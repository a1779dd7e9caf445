#pragma once
// The playtest matrix: scenes x missions x seeds x profiles, in one fixed order, and the slice of
// it that one shard of a spread-out playtest runs.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/playtest/run.h"

namespace brawl::playtest {

struct Matrix {
    std::vector<std::string> scenes;
    std::vector<int> missions;
    uint64_t first_seed = 1, last_seed = 100;
    std::vector<std::string> profiles;
    // Per scene, the missions of `missions` that the level does not set up: they are left out.
    std::map<std::string, std::vector<int>> not_set_up;
    bool operator==(const Matrix&) const = default;
};

struct Shard {
    int index = 1;  // 1..count
    int count = 1;
    bool operator==(const Shard&) const = default;
};

// "A..B" with A <= B, or one seed "A"; throws std::invalid_argument saying what is wrong.
std::pair<uint64_t, uint64_t> parse_seeds(const std::string& text);
// "I/N" with 1 <= I <= N; throws std::invalid_argument saying what is wrong.
Shard parse_shard(const std::string& text);

// The most runs one playtest plays (or merges): its records are kept in memory, some hundred
// bytes each. Larger playtests are split into several matrices of seeds.
inline constexpr uint64_t max_matrix_runs = 1'000'000;

// How many runs the matrix holds, counted without listing them (UINT64_MAX when past that).
uint64_t run_count(const Matrix& m);
// Empty, or why the matrix is not one to play: more runs than max_matrix_runs, in words.
std::string matrix_problem(const Matrix& m);

// Every run of the matrix, scene by scene, mission by mission (but those not set up), seed by
// seed, profile by profile.
std::vector<PlannedRun> expand(const Matrix& m);
// The runs of one shard, `slice(expand(m), shard)`, found without listing the whole matrix.
std::vector<PlannedRun> plan(const Matrix& m, const Shard& shard);
// The runs of one shard: every count-th run of the matrix from the shard's index on, so that
// each shard gets a like share of long and short levels.
std::vector<PlannedRun> slice(const std::vector<PlannedRun>& runs, const Shard& shard);

nlohmann::json to_json(const Matrix& m);
Matrix matrix_from_json(const nlohmann::json& j);  // throws std::runtime_error

}  // namespace brawl::playtest
