// Results files: shards of one matrix merge into the results of the whole; a file of another
// matrix, another version, a shard given twice or left out is refused, naming the file.
#include <gtest/gtest.h>

#include <fstream>

#include "app/playtest_report.h"
#include "app/playtest_results.h"
#include "testkit/testkit.h"

namespace {

using namespace brawl::playtest;

// Expands to 2 scenes x 3 missions x 5 seeds x 2 profiles = 60 runs; 1 and 5 are the first and
// last seed.
const Matrix matrix{{"Scene", "City"}, {0, 1, 2}, 1, 5, {"expert", "human"}, {}};

// Made-up records that differ from run to run, so that any misplaced run shows.
Results whole() {
    Results r;
    r.matrix = matrix;
    // The runs are stored in the order `expand` plans them, which is the order a merge has to
    // restore.
    for (const PlannedRun& s : expand(matrix)) {
        RunRecord rec;
        rec.planned = s;
        // Scene and profile play no part, so each pair of them loses the same 5 of its 15 runs, 20
        // of the 60 in all.
        const bool won = (s.seed + static_cast<uint64_t>(s.mission)) % 3 != 0;
        rec.result = won ? "success" : "failure";
        // Seed 3 of mission 2 played by `human` takes 32.5. Runs of the two scenes share their
        // times and are told apart by `planned`.
        rec.game_time = 10.0 * static_cast<double>(s.seed) + s.mission + (s.profile == "human" ? 0.5 : 0);
        rec.health = won ? 0.1 * static_cast<double>(s.seed) : 0;
        if (!won) {
            rec.cause = "enemy blows";
            rec.cause_kind = "Gangster";
            rec.lost_at = glm::vec2(static_cast<float>(s.seed), static_cast<float>(s.mission));
        }
        r.runs.push_back(rec);
    }
    // The scenes get different numbers of entries, so maps that were swapped or dropped in a merge
    // would show.
    r.maps["Scene"] = {{-10, -10, 10, -9}, {0, 0, 2, 2}};
    r.maps["City"] = {{-50, -50, 50, -48}};
    return r;
}

std::string write(const testkit::TempDir& dir, const std::string& name, const nlohmann::json& j) {
    const std::string path = dir.str() + "/" + name;
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path) << j.dump();
    return path;
}

// Writes the files a sharded playtest would leave: each keeps the full matrix and maps but holds
// its own share of the runs. The returned paths are in shard order, so `files[i]` is shard i + 1.
std::vector<std::string> shards(const testkit::TempDir& dir, const Results& all, int n) {
    std::vector<std::string> files;
    const auto runs = expand(all.matrix);
    for (int i = 1; i <= n; ++i) {
        Results part = all;
        part.shard = {i, n};
        part.runs.clear();
        // Runs are dealt out like cards: shard 2 of 4 takes indexes 1, 5, 9 and so on, 15 of the
        // 60. `i` counts from 1, hence the `i - 1`.
        for (size_t k = static_cast<size_t>(i - 1); k < all.runs.size(); k += static_cast<size_t>(n)) part.runs.push_back(all.runs[k]);
        files.push_back(write(dir, "shard" + std::to_string(i) + ".json", to_json(part)));
    }
    return files;
}

TEST(Merge, FourShardsInAnyOrderEqualTheWhole) {
    testkit::TempDir dir;
    const Results all = whole();
    auto files = shards(dir, all, 4);
    // The files now arrive as shards 4, 2, 3, 1, so the merge has to go by the number in each file
    // and not by the order of its arguments.
    std::swap(files[0], files[3]);
    const Results merged = merge(files);
    EXPECT_EQ(merged.runs, all.runs);
    EXPECT_EQ(to_json(merged), to_json(all));  // the aggregates and maps too
}

TEST(Merge, RefusesFilesThatDoNotBelongTogether) {
    testkit::TempDir dir;
    const Results all = whole();
    const auto files = shards(dir, all, 3);
    Results other = all;
    other.matrix.last_seed = 4;
    // One seed fewer plans 2 x 3 x 4 x 2 = 48 runs, so the copied 60 are cut to the count that
    // belongs to the changed matrix.
    other.runs.resize(expand(other.matrix).size());
    // Numbered to fit beside `files[0]`, which is 1/3, so the refusal has to come from the matrix
    // and not from the shard numbers.
    other.shard = {2, 3};
    const std::string other_matrix = write(dir, "other_matrix.json", to_json(other));
    auto old = to_json(all);
    old["format"] = "brawl-playtest/0";
    const std::string old_version = write(dir, "old.json", old);
    // Valid JSON, but a bare string where an object is expected. The cut file below is the other
    // case, text that does not parse at all.
    const std::string garbled = write(dir, "garbled.json", nlohmann::json("x"));
    { std::ofstream(dir.str() + "/cut.json") << to_json(all).dump().substr(0, 200); }
    auto bad_run = nlohmann::json::parse(std::ifstream(files[1]));
    // The second file holds 20 runs, so index 2 exists, and the error has to be found inside a run
    // and not at the top of the file.
    bad_run["runs"][2].erase("result");
    const std::string missing_field = write(dir, "bad_run.json", bad_run);
    struct Case {
        std::vector<std::string> files;
        std::string culprit, says;
    };
    // Each case expects both the culprit and the reason in one message. A shard left out has no
    // file to name, so its number, `2/3`, stands in.
    const std::vector<Case> cases = {
        {{files[0], other_matrix}, other_matrix, "another matrix"},
        {{files[0], old_version}, old_version, "another version"},
        {{files[0], files[1], files[1], files[2]}, files[1], "again"},
        {{files[0], files[2]}, "2/3", "missing"},
        {{garbled}, garbled, "not a playtest results file"},
        {{dir.str() + "/cut.json"}, "cut.json", "not a JSON document"},
        {{dir.str() + "/none.json"}, "none.json", "cannot be read"},
        {{files[0], missing_field, files[2]}, missing_field, "\"result\""},
    };
    for (const Case& c : cases) {
        try {
            // Must throw. Reaching the next line fails the case, and an exception not derived from
            // `std::runtime_error` escapes the handler and fails the test.
            merge(c.files);
            ADD_FAILURE() << "merged for " << c.says;
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.culprit), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

TEST(Report, SelfContainedWithAMapPerLevelAndTheHardMissions) {
    const Results all = whole();
    const std::string html = report_html(all);
    // This bans more than links: the usual `xmlns` attribute on an inline SVG contains the same
    // four letters and would fail here too.
    EXPECT_EQ(html.find("http"), std::string::npos);  // nothing to fetch
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_NE(html.find("aria-label=\"map of Scene\""), std::string::npos);
    EXPECT_NE(html.find("aria-label=\"map of City\""), std::string::npos);
    // Mission 2 loses seeds 1 and 4 of five (60 % won), mission 1 loses seeds 2 and 5, mission 0 loses seed 3.
    // So no mission is lost more than half the time.
    EXPECT_EQ(html.find("<li><b>"), std::string::npos);
    Results hard = all;
    // All five seeds of this one mission and profile become losses to the clock. Seeds 2 and 5 had
    // lost already and keep their positions; seeds 1, 3 and 4 had won, so they have none and add
    // nothing to the map.
    for (RunRecord& r : hard.runs)
        if (r.planned.scene == "City" && r.planned.mission == 1 && r.planned.profile == "human") r.result = "failure", r.cause = "clock", r.cause_kind = "";
    const std::string flagged = report_html(hard);
    // `expert` still wins 60 % of the same mission, so a rate of 0 % shows that missions are
    // judged per profile and not with the two mixed.
    EXPECT_NE(flagged.find("<li><b>City 1</b>: 0 %"), std::string::npos);
    EXPECT_NE(flagged.find("clock (5)"), std::string::npos);
    // Every loss with a position is drawn on its level's map.
    size_t circles = 0;
    for (size_t at = flagged.find("<circle"); at != std::string::npos; at = flagged.find("<circle", at + 1)) ++circles;
    EXPECT_GT(circles, 0u);
}

}  // namespace
