// `brawl playtest` end to end: runs in child processes equal runs in this process, a repeated
// playtest gives equal records, four shards merged equal one run of the whole matrix, bad
// command lines exit 2 naming the option, and a run that dies or hangs is recorded as such.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/playtest/pool.h"
#include "app/playtest/results.h"
#include "testkit/testkit.h"

namespace {

using namespace brawl::playtest;

// Starts the built binary as a command, or calls the pool directly, and compares the records that
// come back. The command tests write results files into a temporary directory and read them again,
// while the pool tests swap the real child for a script or a function that can fail on chosen
// seeds. Records are expected in the order of the planned runs, whatever order the children end
// in. The scripts read the run from their numbered arguments, so they depend on the order in which
// the pool passes them.
const std::string brawl = BRAWL_BINARY;
// Without --profile both profiles play, so this is 2 scenes * 2 missions * 2 seeds * 2 profiles =
// 16 runs.
const std::string small_matrix = " --scene Scene --scene City --mission 0 --mission 2 --seeds 1..2 --jobs 2";

nlohmann::json read_json(const std::string& path) { return nlohmann::json::parse(std::ifstream(path)); }

TEST(PlaytestCommand, AChildsRunEqualsTheSameRunInProcess) {
    const auto content = engine::Content::load(testkit::source_path("content"));
    for (const PlannedRun& planned : {PlannedRun{"City", 0, 3, "human"}, PlannedRun{"Scene", 1, 2, "expert"}}) {
        testkit::TempDir data;
        const RunRecord here = run_in_process(content, planned, data.str());
        const auto child = testkit::run_command(brawl + " playtest-run --scene " + planned.scene + " --mission " + std::to_string(planned.mission) +
                                                " --seed " + std::to_string(planned.seed) + " --profile " + planned.profile);
        ASSERT_EQ(child.code, 0) << child.out;
        // The child's record has passed through JSON and the one played here has not, so equality
        // also needs numbers written without loss of digits.
        EXPECT_EQ(record_from_json(nlohmann::json::parse(child.out)), here) << child.out;
        // Two empty records would be equal as well.
        EXPECT_NE(here.result, "");
        if (planned.scene == "City") {
            EXPECT_GT(here.enemy_attacks, 0) << "the gangster's attacks are read from the run's trace";
        }
    }
}

TEST(PlaytestCommand, RepeatedAndShardedRunsGiveTheSameResults) {
    testkit::TempDir dir;
    const std::string whole = dir.str() + "/whole.json", again = dir.str() + "/again.json";
    auto r = testkit::run_command(brawl + " playtest" + small_matrix + " --json " + whole + " --report " + dir.str() + "/report");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("16 runs on 2 processes"), std::string::npos) << r.out;
    r = testkit::run_command(brawl + " playtest" + small_matrix + " --json " + again);
    ASSERT_EQ(r.code, 0) << r.out;
    const auto first = read_json(whole);
    EXPECT_EQ(first["runs"], read_json(again)["runs"]);
    ASSERT_EQ(first["runs"].size(), 16u);
    std::set<std::string> results;
    for (const auto& run : first["runs"]) results.insert(run["result"].get<std::string>());
    // Equal results would prove little if no run got anywhere; one win shows that the game was
    // really played.
    EXPECT_TRUE(results.count("success")) << first["runs"].dump(1);

    std::string merge = brawl + " playtest merge";
    for (int i = 1; i <= 4; ++i) {
        const std::string part = dir.str() + "/shard" + std::to_string(i) + ".json";
        r = testkit::run_command(brawl + " playtest" + small_matrix + " --shard " + std::to_string(i) + "/4 --json " + part);
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(read_json(part)["runs"].size(), 4u);
        merge += " " + part;
    }
    r = testkit::run_command(merge + " --json " + dir.str() + "/merged.json --report " + dir.str() + "/merged");
    ASSERT_EQ(r.code, 0) << r.out;
    // The whole document is compared here, not just its runs, so a merge must leave no sign of the
    // shards.
    EXPECT_EQ(read_json(dir.str() + "/merged.json"), first);
    std::ifstream a(dir.str() + "/report/index.html"), b(dir.str() + "/merged/index.html");
    const std::string html((std::istreambuf_iterator<char>(a)), {}), merged_html((std::istreambuf_iterator<char>(b)), {});
    // Two missing reports would read as equal empty strings.
    EXPECT_FALSE(html.empty());
    EXPECT_EQ(html, merged_html);
}

TEST(PlaytestCommand, BadCommandLinesExit2NamingTheArgument) {
    struct Case {
        std::string args, names;
    };
    // The second column holds the option, the bad value or part of the message. In the last case
    // even a millionth of 2^64 seeds is about 18 million million runs, far over the limit.
    const std::vector<Case> cases = {
        {"--seeds 5..1", "--seeds"},
        {"--shard 3/2", "--shard"},
        {"--scene Nowhere", "Nowhere"},
        {"--profile robot", "--profile"},
        {"--mission -1", "--mission"},
        {"--jobs 0", "--jobs: expected a number of runs at once from 1 up"},
        {"--run-limit 0", "--run-limit: expected wall seconds above 0, not 0"},
        {"--seeds 1..5000000", "--seeds: the matrix of"},
        {"--seeds 0..18446744073709551615 --shard 1/1000000", "one playtest plays at most 1000000"},
    };
    for (const Case& c : cases) {
        const auto r = testkit::run_command(brawl + " playtest " + c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.names), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST(PlaytestCommand, MergeOfMismatchedFilesExits2NamingTheFile) {
    testkit::TempDir dir;
    const std::string part = dir.str() + "/one.json";
    // One scene, mission, seed and profile make a single run, which shard 1/2 holds. Given twice,
    // the file is refused for the repeated shard rather than for the absent 2/2.
    ASSERT_EQ(testkit::run_command(brawl + " playtest --scene Scene --mission 0 --seeds 1 --profile expert --shard 1/2 --json " + part).code, 0);
    const auto twice = testkit::run_command(brawl + " playtest merge " + part + " " + part);
    EXPECT_EQ(twice.code, 2);
    EXPECT_NE(twice.out.find(part + ": shard 1/2 again"), std::string::npos) << twice.out;
    dir.write("broken.json", "{\"format\": ");
    const auto broken = testkit::run_command(brawl + " playtest merge " + dir.str() + "/broken.json");
    EXPECT_EQ(broken.code, 2);
    EXPECT_NE(broken.out.find("broken.json: not a JSON document"), std::string::npos) << broken.out;
}

TEST(Pool, ARunThatDiesOrHangsIsRecordedAndTheOthersGoOn) {
    testkit::TempDir dir;
    struct Case {
        const char* script;
        const char* result;
        const char* detail;
    };
    const Case cases[] = {
        {"#!/bin/sh\nkill -SEGV $$\n", "crashed", "signal 11"},
        {"#!/bin/sh\nexit 3\n", "crashed", "exit code 3"},
        {"#!/bin/sh\necho not-json\n", "crashed", "unreadable record"},
        {"#!/bin/sh\nexec sleep 30\n", "hung", "stopped after"},
    };
    for (const Case& c : cases) {
        // The odd run is the broken one; the even ones are real runs.
        const std::string script = dir.str() + "/child.sh";
        // A child is called as playtest-run --scene S --mission M --seed N --profile P, so $7 is
        // the seed. Seeds 1 and 3 fall through to the case's own lines; another seed replaces the
        // shell with the real binary. Adding 10 skips the script's first line, ten characters with
        // its newline, which would otherwise stand there twice.
        dir.write("child.sh", std::string("#!/bin/sh\ncase \"$7\" in 1|3) ;; *) exec ") + brawl + " \"$@\";; esac\n" + (c.script + 10));
        ::chmod(script.c_str(), 0755);
        PoolOptions options;
        options.binary = script;
        options.jobs = 2;
        // Three wall seconds must be enough for the real run of seed 2, yet end the script that
        // sleeps for 30.
        options.run_limit = 3;
        const std::vector<PlannedRun> runs = {{"Scene", 0, 1, "expert"}, {"Scene", 0, 2, "expert"}, {"Scene", 0, 3, "expert"}};
        const PoolResult pool = run_children(runs, options);
        EXPECT_EQ(pool.error, "");
        const auto& records = pool.records;
        ASSERT_EQ(records.size(), 3u);
        for (size_t i : {0u, 2u}) {
            EXPECT_EQ(records[i].result, c.result) << c.script;
            EXPECT_NE(records[i].detail.find(c.detail), std::string::npos) << records[i].detail;
            EXPECT_EQ(records[i].planned, runs[i]);
        }
        EXPECT_EQ(records[1].result, "success") << c.script << records[1].detail;
    }
}

// Forked from the test process, children play with the function given: a child that dies, hangs
// or throws is recorded as such, and the record of one that plays equals the run played here.
TEST(Pool, ForkedRunsThatDieOrHangAreRecordedAndTheOthersGoOn) {
    const auto content = engine::Content::load(testkit::source_path("content"));
    PoolOptions options;
    options.jobs = 4;
    options.run_limit = 3;
    // Runs inside the forked child, so SIGKILL, the long sleep and the exception strike that
    // process and not the tests. The content loaded before the fork is used by reference, without
    // loading it again.
    options.play = [&content](const PlannedRun& planned) {
        if (planned.seed == 1) ::raise(SIGKILL);
        if (planned.seed == 2) ::sleep(30);
        if (planned.seed == 3) throw std::runtime_error("no run");
        testkit::TempDir data;
        return run_in_process(content, planned, data.str());
    };
    const std::vector<PlannedRun> runs = {{"Scene", 0, 1, "expert"}, {"Scene", 0, 2, "expert"}, {"Scene", 0, 3, "expert"}, {"City", 0, 4, "human"}};
    const PoolResult pool = run_children(runs, options);
    EXPECT_EQ(pool.error, "");
    ASSERT_EQ(pool.records.size(), 4u);
    // Seed 3 ends well before seed 2 is stopped at its limit, yet the records stand in the order
    // of runs. The exception shows up as exit code 1, not as a signal.
    const std::pair<const char*, const char*> expected[] = {{"crashed", "signal 9"}, {"hung", "stopped after"}, {"crashed", "exit code 1"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pool.records[i].result, expected[i].first) << i;
        EXPECT_NE(pool.records[i].detail.find(expected[i].second), std::string::npos) << pool.records[i].detail;
    }
    testkit::TempDir data;
    EXPECT_EQ(pool.records[3], run_in_process(content, runs[3], data.str()));
}

TEST(ChildWork, GivesWhatTheChildWroteOrNothingWhenItFailed) {
    ChildWork fine([] { return std::string("written in the child"); });
    ChildWork failed([]() -> std::string { throw std::runtime_error("no"); });
    ChildWork died([]() -> std::string { ::abort(); });
    EXPECT_EQ(fine.take(), "written in the child");
    // An exception and an abort look the same to the caller: no value, and nothing thrown on.
    EXPECT_EQ(failed.take(), std::nullopt);
    EXPECT_EQ(died.take(), std::nullopt);
    EXPECT_EQ(fine.take(), std::nullopt) << "taken once";
}

// Out of file descriptors, the pool starts no more runs; those that started play to their end and
// keep their records, and the error says why the rest did not run.
TEST(Pool, WithoutFileDescriptorsTheFinishedRunsAreKept) {
    testkit::TempDir dir;
    const std::string script = dir.str() + "/child.sh";
    // The script sleeps briefly so that its pipe stays open while others start, then prints a
    // record built from its own arguments: $3 scene, $5 mission, $7 seed, $9 profile.
    dir.write("child.sh",
              "#!/bin/sh\nsleep 0.2\nprintf '{\"scene\":\"%s\",\"mission\":%s,\"seed\":%s,\"profile\":\"%s\",\"result\":\"success\","
              "\"game_time\":1,\"health\":1,\"kills\":0,\"transformations\":0,\"cause\":\"\",\"cause_kind\":\"\",\"detail\":\"\"}\\n' "
              "\"$3\" \"$5\" \"$7\" \"$9\"\n");
    ::chmod(script.c_str(), 0755);
    PoolOptions options;
    options.binary = script;
    // As many jobs as runs, so the pool tries to start all twenty at once and meets the limit.
    options.jobs = 20;
    std::vector<PlannedRun> runs;
    for (uint64_t seed = 1; seed <= 20; ++seed) runs.push_back({"Scene", 0, seed, "expert"});

    // Room for three children's pipes: the descriptors below the limit are taken (not across
    // exec: a child's shell needs a few of its own).
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit few = before;
    // Lowering the soft limit alone lets the process raise it again afterwards without special
    // rights.
    few.rlim_cur = 32;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    std::vector<int> taken;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
    // A pipe needs two free descriptors to open. With the parent keeping one end of each, the free
    // count runs 4, 3, 2, 1, and the fourth pipe fails.
    for (int i = 0; i < 4 && !taken.empty(); ++i) {
        ::close(taken.back());
        taken.pop_back();
    }
    const PoolResult pool = run_children(runs, options);
    // Given back before the checks on the pool, since a failed ASSERT leaves the test at once and
    // would leave later tests without descriptors.
    for (int fd : taken) ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);

    EXPECT_NE(pool.error.find("cannot make a pipe"), std::string::npos) << pool.error;
    ASSERT_GE(pool.records.size(), 1u);
    EXPECT_LT(pool.records.size(), runs.size());
    for (size_t i = 0; i < pool.records.size(); ++i) {
        EXPECT_EQ(pool.records[i].planned, runs[i]);
        EXPECT_EQ(pool.records[i].result, "success") << pool.records[i].detail;
    }
}

}  // namespace
