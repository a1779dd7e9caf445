// Results files: shards of one matrix merge into the results of the whole; a file of another
// matrix, another version, a shard given twice or left out is refused, naming the file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/playtest/report.h"
#include "app/playtest/results.h"
#include "testkit/testkit.h"

namespace {

using namespace brawl::playtest;

// Builds made-up results of a 60-run matrix, writes them out as JSON, whole or cut into shards,
// and checks what merge and report_html make of them. whole() is the sound base: the shards and
// the refused files mostly start from it with a chosen change, so a refusal can be put down to
// that change. merge must throw a runtime_error whose text names the culprit, and a missing throw
// fails the test through ADD_FAILURE. The report's expected figures follow from the win rule in
// whole(), so they change with it.
const Matrix matrix{{"Scene", "City"}, {0, 1, 2}, 1, 5, {"expert", "human"}, {}};

// Made-up records that differ from run to run, so that any misplaced run shows.
Results whole() {
    Results r;
    r.matrix = matrix;
    for (const PlannedRun& s : expand(matrix)) {
        RunRecord rec;
        rec.planned = s;
        // Lost when seed + mission is a multiple of 3, for both profiles and scenes alike; seed 4
        // of mission 2 gives 6, a loss.
        const bool won = (s.seed + static_cast<uint64_t>(s.mission)) % 3 != 0;
        rec.result = won ? "success" : "failure";
        rec.game_time = 10.0 * static_cast<double>(s.seed) + s.mission + (s.profile == "human" ? 0.5 : 0);
        rec.health = won ? 0.1 * static_cast<double>(s.seed) : 0;
        if (!won) {
            rec.cause = "enemy blows";
            rec.cause_kind = "Gangster";
            rec.lost_at = glm::vec2(static_cast<float>(s.seed), static_cast<float>(s.mission));
        }
        r.runs.push_back(rec);
    }
    r.maps["Scene"] = {{-10, -10, 10, -9}, {0, 0, 2, 2}};
    r.maps["City"] = {{-50, -50, 50, -48}};
    return r;
}

std::string write(const testkit::TempDir& dir, const std::string& name, const nlohmann::json& j) {
    const std::string path = dir.str() + "/" + name;
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // path is returned.
    std::ofstream(path) << j.dump();
    return path;
}

std::vector<std::string> shards(const testkit::TempDir& dir, const Results& all, int n) {
    std::vector<std::string> files;
    const auto runs = expand(all.matrix);
    for (int i = 1; i <= n; ++i) {
        Results part = all;
        part.shard = {i, n};
        part.runs.clear();
        // Shard i takes run i - 1 and then each n-th one after it: shard 2 of 4 holds runs 1, 5, 9
        // up to 57, 15 in all. This has to match the split that merge undoes.
        for (size_t k = static_cast<size_t>(i - 1); k < all.runs.size(); k += static_cast<size_t>(n)) part.runs.push_back(all.runs[k]);
        files.push_back(write(dir, "shard" + std::to_string(i) + ".json", to_json(part)));
    }
    return files;
}

TEST(Merge, FourShardsInAnyOrderEqualTheWhole) {
    testkit::TempDir dir;
    const Results all = whole();
    auto files = shards(dir, all, 4);
    // The shard number in a file, not its place in the list, must decide where its runs go.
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
    // One seed fewer leaves 2 * 3 * 4 * 2 = 48 runs. The shard is set to 2/3, a number that could
    // follow files[0], so the refusal has to come from the matrix.
    other.matrix.last_seed = 4;
    other.runs.resize(expand(other.matrix).size());
    other.shard = {2, 3};
    const std::string other_matrix = write(dir, "other_matrix.json", to_json(other));
    auto old = to_json(all);
    old["format"] = "brawl-playtest/0";
    const std::string old_version = write(dir, "old.json", old);
    // A bare string is valid JSON, so this gets past the parser and is refused for its shape.
    const std::string garbled = write(dir, "garbled.json", nlohmann::json("x"));
    { std::ofstream(dir.str() + "/cut.json") << to_json(all).dump().substr(0, 200); }
    auto bad_run = nlohmann::json::parse(std::ifstream(files[1]));
    bad_run["runs"][2].erase("result");
    const std::string missing_field = write(dir, "bad_run.json", bad_run);
    struct Case {
        std::vector<std::string> files;
        // The culprit is a file or, where no file was given for a shard, that shard's number; both
        // texts must appear in the message.
        std::string culprit, says;
    };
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
            merge(c.files);
            ADD_FAILURE() << "merged for " << c.says;
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.culprit), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

// A shard file comes from another machine: each is read as a regular file of bounded size, and
// each record is checked against the matrix it claims, the file and the run named.
TEST(Merge, RefusesHostileShardFilesNamingTheFileAndTheRun) {
    using Json = nlohmann::json;
    struct Case {
        const char* name;
        // Writes the file itself, since a FIFO or a link cannot be expressed as a change to the
        // JSON.
        std::function<void(const std::string& file, Json sound)> make;
        std::string says;
    };
    const auto edit = [](std::function<void(Json&)> change) {
        return [change](const std::string& file, Json j) {
            change(j);
            std::ofstream(file) << j.dump();
        };
    };
    // Changes the dumped text, for content a JSON value cannot hold. 1e400 is beyond a double; it
    // replaces the first digit after the 12 characters of "game_time":, and the rest of the old
    // number becomes the value of "x", which keeps the syntax whole.
    const auto text = [](std::function<std::string(std::string)> change) {
        return [change](const std::string& file, const Json& j) { std::ofstream(file) << change(j.dump()); };
    };
    // /dev/zero has no end, so a reader that took the link for a plain file would never finish;
    // the FIFO likewise would make an ordinary open wait for a writer.
    const auto link_to = [](const char* target) { return [target](const std::string& f, const Json&) { std::filesystem::create_symlink(target, f); }; };
    const Case cases[] = {
        {"a mission of 2^40", edit([](Json& j) { j["runs"][3]["mission"] = uint64_t{1} << 40; }), "run 3: a run's \"mission\" is not a whole number"},
        {"a negative seed", edit([](Json& j) { j["runs"][3]["seed"] = -1; }), "run 3: a run's \"seed\" is not a whole number"},
        {"an unknown result", edit([](Json& j) { j["runs"][3]["result"] = "exploded"; }), "run 3: a run's \"result\" is not one of \"success\""},
        {"an unknown cause", edit([](Json& j) { j["runs"][3]["cause"] = "<script>"; }), "run 3: a run's \"cause\" is not one of"},
        {"a health of -5", edit([](Json& j) { j["runs"][3]["health"] = -5; }), "run 3: a run's \"health\" is not a number in 0..1"},
        {"a run time of 1e400", text([](std::string t) { return t.replace(t.find("\"game_time\":") + 12, 1, "1e400,\"x\":"); }),
         "not a JSON document (byte"},
        {"kills of -1", edit([](Json& j) { j["runs"][3]["kills"] = -1; }), "run 3: a run's \"kills\" is not a whole number"},
        {"a loss past a float", edit([](Json& j) { j["runs"][1]["lost_at"] = {1e39, 0}; }), "run 1: a run's \"lost_at\" is not [x, z]"},
        {"a detail of a megabyte", edit([](Json& j) { j["runs"][3]["detail"] = std::string(1 << 20, 'x'); }), "run 3: a run's \"detail\" is not a text"},
        {"a map of a million boxes", edit([](Json& j) { j["maps"]["Scene"] = Json(std::vector<std::vector<int>>(1000000, {0, 0, 1, 1})); }),
         "the map of Scene is not a list of at most 100000 boxes"},
        {"a map of a scene not in the matrix", edit([](Json& j) { j["maps"]["Jail"] = Json::array(); }), "a map of scene 'Jail'"},
        {"a map box far out", edit([](Json& j) { j["maps"]["City"][0][2] = 1e30; }), "a map box has a number that is not a position"},
        {"seeds 1..2^64-1", edit([](Json& j) { j["matrix"]["seeds"] = {1, UINT64_MAX}; }), "runs; one playtest plays at most 1000000"},
        {"a mission of -1 in the matrix", edit([](Json& j) { j["matrix"]["missions"][0] = -1; }), "has a mission that is no mission index: -1"},
        {"a robot profile", edit([](Json& j) { j["matrix"]["profiles"][0] = "robot"; }), "a profile that is neither"},
        {"a shard of 2^40", edit([](Json& j) { j["shard"] = {1, uint64_t{1} << 40}; }), "its \"shard\" is out of range"},
        {"a FIFO", [](const std::string& f, const Json&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "cannot be read: not a regular file"},
        {"/dev/zero", link_to("/dev/zero"), "cannot be read: not a regular file"},
        {"a sparse file of 8 GB", [](const std::string& f, const Json& j) {
             std::ofstream(f) << j.dump();
             // Growing the file past its text leaves a hole that takes almost no disk space on
             // common file systems, while its size reads as 8 GB.
             ASSERT_EQ(::truncate(f.c_str(), 8LL << 30), 0);
         }, "cannot be read: larger than 512 MB"},
    };
    const Json sound = to_json(whole());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir dir;
        const std::string file = dir.str() + "/shard.json";
        c.make(file, sound);
        try {
            merge({file});
            ADD_FAILURE() << "merged";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            // rfind from position 0 matches at the very start or not at all, so the message must
            // begin with the file's path.
            EXPECT_EQ(what.rfind(file + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

TEST(Report, SelfContainedWithAMapPerLevelAndTheHardMissions) {
    const Results all = whole();
    const std::string html = report_html(all);
    EXPECT_EQ(html.find("http"), std::string::npos);  // nothing to fetch
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_NE(html.find("aria-label=\"map of Scene\""), std::string::npos);
    EXPECT_NE(html.find("aria-label=\"map of City\""), std::string::npos);
    // Mission 2 loses seeds 1 and 4 of five (60 % won), mission 1 loses seeds 2 and 5, mission 0 loses seed 3.
    // So no mission is lost more than half the time.
    EXPECT_EQ(html.find("<li><b>"), std::string::npos);
    Results hard = all;
    // Turns all five human runs of City mission 1 into losses to the clock, including seeds 2 and
    // 5, which were lost to blows before. Seeds 1, 3 and 4 get no lost_at, so no position comes
    // with them.
    for (RunRecord& r : hard.runs)
        if (r.planned.scene == "City" && r.planned.mission == 1 && r.planned.profile == "human") r.result = "failure", r.cause = "clock", r.cause_kind = "";
    const std::string flagged = report_html(hard);
    // The expert still wins 3 of 5 there, so 0 % has to be the human's own rate and not one over
    // both profiles, which would be 30 %.
    EXPECT_NE(flagged.find("<li><b>City 1</b>: 0 %"), std::string::npos);
    EXPECT_NE(flagged.find("clock (5)"), std::string::npos);
    // Every loss with a position is drawn on its level's map.
    size_t circles = 0;
    for (size_t at = flagged.find("<circle"); at != std::string::npos; at = flagged.find("<circle", at + 1)) ++circles;
    EXPECT_GT(circles, 0u);
}

}  // namespace
