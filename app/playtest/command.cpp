/*
 * Runs the playtest commands: a matrix of scenes, missions, seeds and profiles, the merging of
 * shard results, and one single run. Option callbacks set the mode while the command line is
 * parsed, and run_playtest picks the work by it afterwards. The matrix path loads the content
 * once, plans the runs, plays them in child processes forked from this one, and gathers their
 * records; the level maps are read in a further child meanwhile. With edits the same plan is
 * played a second time and compared. Matrix and merge end in the same summary and output writers.
 */
#include "app/playtest/command.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <thread>

#include "app/commands.h"
#include "app/option_checks.h"
#include "app/playtest/edits.h"
#include "app/playtest/pool.h"
#include "app/playtest/report.h"
#include "app/playtest/results.h"
#include "app/playtest/stats.h"
#include "runtime/atomic_file.h"

namespace brawl {
namespace {

using namespace playtest;

// Turns a parser that throws into a CLI11 check. The parsed value is dropped here and the text is
// parsed again when the run starts, so checking and using share one set of rules. Just
// std::invalid_argument counts as a refusal.
template <typename Parse>
CLI::Validator parsed_by(Parse parse, const char* name) {
    return CLI::Validator(
        [parse](std::string& value) {
            try {
                parse(value);
                return std::string();
            } catch (const std::invalid_argument& e) {
                return std::string(e.what());
            }
        },
        name);
}

// The scenes after the mission list in the build list are the game's levels.
std::vector<std::string> level_scenes(const engine::Content& content) {
    // With "MissionSelect" at index 2 of five scenes, the levels are those at 3 and 4. If it is
    // absent, index_of is negative and the whole build list is taken.
    const auto& build = content.build();
    const int list = content.index_of("MissionSelect");
    return std::vector<std::string>(build.begin() + (list < 0 ? 0 : list + 1), build.end());
}

// hardware_concurrency may return 0 when the number is not known, hence the floor of 1, which also
// keeps max_jobs above 0.
int cores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }
// Runs at once past this only wait on each other for the cores.
int max_jobs() { return 4 * cores(); }

// A bar on stderr for a person at a terminal.
class ProgressBar {
public:
    explicit ProgressBar(bool on) : on_(on && isatty(STDERR_FILENO)), start_(std::chrono::steady_clock::now()) {}
    ~ProgressBar() { clear(); }
    // Takes the bar off the line before the summary is printed.
    void clear() {
        if (on_) std::cerr << "\r\033[K" << std::flush;
        // Switching off makes a second clear do nothing. Without it the destructor would send its
        // erase sequence again, after the summary has been printed.
        on_ = false;
    }
    void show(size_t done, size_t total) {
        if (!on_) return;
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        // The bar has 30 places and rounds down: 50 of 200 runs give 7.5, so 7 marks and 23 dots.
        // `done` must not pass `total`, or the count of dots would go negative. `total` must be
        // above 0.
        const int filled = static_cast<int>(30.0 * static_cast<double>(done) / static_cast<double>(total));
        std::cerr << "\r\033[K  [" << std::string(static_cast<size_t>(filled), '#') << std::string(static_cast<size_t>(30 - filled), '.')
                  << "] " << done << "/" << total << " runs, " << std::fixed << std::setprecision(1) << (s > 0 ? done / s : 0.0) << " runs/s"
                  << std::flush;
    }

private:
    bool on_;
    std::chrono::steady_clock::time_point start_;
};

// Prints one row per aggregate, a scene and mission with one profile. The column widths repeat
// those of the header, so a change to one has to be made to the other.
void print_summary(const Results& results, std::ostream& out) {
    out << std::left << std::setw(12) << "mission" << std::setw(8) << "profile" << std::right << std::setw(6) << "runs" << std::setw(8)
        << "won" << std::setw(16) << "95 % interval" << std::setw(18) << "median win time" << std::setw(15) << "health left"
        << std::setw(14) << "blows/attack" << std::setw(14) << "worst attack" << "  most frequent cause of failure\n";
    for (const Aggregate& a : aggregate(results.runs)) {
        // Cells made of a number and a unit are put together in streams of their own first,
        // because setw pads just the next item written and would leave the unit outside the
        // column.
        std::ostringstream interval, median, health, blows, worst;
        interval << std::fixed << std::setprecision(0) << 100 * a.interval.low << "-" << 100 * a.interval.high << " %";
        // Without a win there is no median to show, and the cell stays blank instead of reading as
        // zero. The attack cells below do the same when no enemy attacked.
        if (a.wins) median << std::fixed << std::setprecision(1) << a.win_time_median << " s";
        if (a.wins) health << std::fixed << std::setprecision(0) << 100 * a.health_left_median << " %";
        if (a.enemy_attacks) {
            blows << std::fixed << std::setprecision(2) << a.blows_per_attack();
            worst << std::fixed << std::setprecision(0) << 100 * a.worst_attack << " %";
        }
        out << std::left << std::setw(12) << (a.scene + " " + std::to_string(a.mission)) << std::setw(8) << a.profile << std::right
            << std::setw(6) << a.runs;
        // A mission that cannot be won or lost gets a note in place of rates, which would read as
        // failure.
        if (a.no_result_by_design()) {
            out << "  no result by design\n";
            continue;
        }
        // Six places for the number and two for the unit fill the eight of the "won" heading.
        out << std::setw(6) << std::fixed << std::setprecision(0) << 100 * a.win_rate << " %" << std::setw(16) << interval.str() << std::setw(18) << median.str()
            << std::setw(15) << health.str() << std::setw(14) << blows.str() << std::setw(14) << worst.str() << "  "
            << (a.causes.empty() ? "" : a.causes.front().first + " (" + std::to_string(a.causes.front().second) + ")") << "\n";
    }
}

// With --set: the matrix as it is and with the edits, side by side.
void print_comparison(const Results& as_is, const Results& edited, const std::vector<std::string>& sets, std::ostream& out) {
    out << "with";
    for (const std::string& s : sets) out << " --set " << s;
    out << ":\n" << std::left << std::setw(12) << "mission" << std::setw(8) << "profile" << std::right << std::setw(6) << "runs"
        << std::setw(10) << "won" << std::setw(16) << "95 % interval" << std::setw(16) << "won with edits" << std::setw(16)
        << "95 % interval" << "\n";
    // Both sets are aggregated afresh here; the rows follow the order of the runs without edits.
    const std::vector<Aggregate> after = aggregate(edited.runs);
    auto rate = [](const Aggregate& a) {
        std::ostringstream won, interval;
        won << std::fixed << std::setprecision(0) << 100 * a.win_rate << " %";
        interval << std::fixed << std::setprecision(0) << 100 * a.interval.low << "-" << 100 * a.interval.high << " %";
        return std::pair{won.str(), interval.str()};
    };
    for (const Aggregate& a : aggregate(as_is.runs)) {
        // Rows are paired by scene, mission and profile and not by position, so the two sets may
        // differ in length, as when the second pass stopped early. A row without a partner keeps
        // its edited columns blank.
        const auto b = std::find_if(after.begin(), after.end(), [&](const Aggregate& e) {
            return e.scene == a.scene && e.mission == a.mission && e.profile == a.profile;
        });
        out << std::left << std::setw(12) << (a.scene + " " + std::to_string(a.mission)) << std::setw(8) << a.profile << std::right
            << std::setw(6) << a.runs;
        if (a.no_result_by_design()) {
            out << "  no result by design\n";
            continue;
        }
        const auto [won, interval] = rate(a);
        out << std::setw(10) << won << std::setw(16) << interval;
        if (b != after.end()) {
            const auto [won_b, interval_b] = rate(*b);
            out << std::setw(16) << won_b << std::setw(16) << interval_b;
        }
        out << "\n";
    }
}

// Writes --json and --report; 1 when either cannot be written.
int write_outputs(const Results& results, const PlaytestOptions& options, const Results* edited = nullptr) {
    // An empty path means that the option was not given. A failure to write the JSON returns at
    // once, and the report is then not tried.
    if (!options.json.empty()) {
        // The runs with the edits beside the runs as they are, which stay where readers find them.
        nlohmann::json all = to_json(results);
        // The edited runs go under a key of their own, together with the edits that made them, so
        // the top level looks the same with and without --set.
        if (edited) {
            all["edited"] = to_json(*edited);
            all["edited"]["sets"] = options.sets;
        }
        const std::string text = all.dump(1) + "\n";
        std::string error;
        // The atomic write puts the file in place as a whole, so a reader does not find half of
        // it.
        if (!engine::write_file_atomic(options.json, std::vector<uint8_t>(text.begin(), text.end()), &error)) {
            std::cerr << "brawl: --json: cannot write " << options.json << ": " << error << "\n";
            return 1;
        }
    }
    if (!options.report.empty()) {
        try {
            write_report(results, options.report, edited);
        } catch (const std::runtime_error& e) {
            std::cerr << "brawl: " << e.what() << "\n";
            return 1;
        }
    }
    return 0;
}

// Plays one planned run in this very process, without the pool, and prints its record. A scene or
// mission that cannot be played gives 2; a run that was played gives 0 whatever its outcome, which
// stands in the record.
int one_run(const PlaytestOptions& options) {
    const std::string assets = assets_dir({options.assets, ""});
    const std::shared_ptr<engine::Content> content = load_content(assets);
    // The order matters: the content is tested for null before the two checks dereference it, and
    // the scene is known to exist before the mission is looked up in it.
    if (!content || !has_scene_option(*content, options.one_scene, assets) ||
        !has_mission_option(*content, options.one_scene, options.one_mission))
        return 2;
    std::ofstream trace;
    if (!options.one_trace.empty()) trace.open(options.one_trace, std::ios::binary | std::ios::trunc);
    DataDir data("");
    const RunRecord r = run_in_process(content, {options.one_scene, options.one_mission, options.one_seed, options.profile}, data.path(),
                                       options.one_trace.empty() ? nullptr : &trace, parse_edits(options.sets));
    // dump without an indent keeps the record on a single line, so that a caller can read it as
    // one line of output.
    std::cout << to_json(r).dump() << "\n" << std::flush;
    return 0;
}

// A run played in a fresh data folder of its own, with `edits` set at frame 0.
std::function<RunRecord(const PlannedRun&)> player(std::shared_ptr<const engine::Content> content, std::vector<engine::ScenarioStep> edits) {
    // The function owns its share of the content and its own edits, so it may be copied into pool
    // options and outlive the arguments it was made from.
    return [content = std::move(content), edits = std::move(edits)](const PlannedRun& planned) {
        // Made anew in each call and removed on return, so that nothing one run saves can change
        // the next and the result depends on the planned run alone.
        DataDir data("");
        return run_in_process(content, planned, data.path(), nullptr, edits);
    };
}

// No content is loaded: the summary and the outputs are worked out from the records in the files.
// Files that do not fit together end with 2, a failed write with 1.
int merge_files(const PlaytestOptions& options) {
    Results results;
    try {
        results = merge(options.merge_files);
    } catch (const std::runtime_error& e) {
        std::cerr << "brawl: playtest merge: " << e.what() << "\n";
        return 2;
    }
    print_summary(results, std::cout);
    return write_outputs(results, options);
}

// Goes from checks to plan, runs, maps and output. Wrong options return 2 before a child is
// started; a playtest that stopped early still prints and writes what it has and then returns 1.
int run_matrix(const PlaytestOptions& options) {
    const std::string assets = assets_dir({options.assets, ""});
    const std::shared_ptr<engine::Content> content = load_content(assets);
    if (!content) return 2;
    Matrix m;
    const auto levels = level_scenes(*content);
    m.scenes = options.scenes.empty() ? levels : options.scenes;
    // The scenes named by the user are checked against the levels, not the whole build list, so a
    // menu scene is refused here although the build list has it.
    for (const auto& s : m.scenes)
        if (std::find(levels.begin(), levels.end(), s) == levels.end()) {
            std::cerr << "brawl: --scene: no level scene '" << s << "' in " << assets << "/build.json (the level scenes are";
            for (const auto& l : levels) std::cerr << " " << l;
            std::cerr << ")\n";
            return 2;
        }
    m.missions = options.missions.empty() ? std::vector<int>{0, 1, 2, 3, 4, 5, 6} : options.missions;
    // Missions asked for on the command line must be ones the game has (a level that does not set
    // one up plays it with a warning); of the default ones, each level plays those it sets up.
    for (const auto& s : m.scenes)
        for (const int mission : m.missions) {
            // The scene was found among the levels above, so index_of gives a valid index here.
            const MissionCheck check = check_mission(*content, content->index_of(s), mission);
            if (check.refused.empty() && check.warning.empty()) continue;
            // Default missions that a level cannot offer are noted per scene and no message is
            // printed. For a mission that was asked for, has_mission_option repeats the check to
            // print its text, and it returns false just for a refusal, so a warning lets the
            // matrix go on.
            if (options.missions.empty()) m.not_set_up[s].push_back(mission);
            else if (!has_mission_option(*content, s, mission)) return 2;
        }
    std::tie(m.first_seed, m.last_seed) = parse_seeds(options.seeds);
    // "both" stands for two profiles, which doubles the number of runs: 2 scenes, 3 missions and
    // 100 seeds make 1200 runs instead of 600.
    m.profiles = options.profile == "both" ? std::vector<std::string>{"expert", "human"} : std::vector<std::string>{options.profile};
    if (const std::string problem = matrix_problem(m); !problem.empty()) {
        std::cerr << "brawl: --seeds: " << problem << "\n";
        return 2;
    }
    Results results;
    results.matrix = m;
    results.shard = parse_shard(options.shard);
    // The plan is kept for the whole function: the pass with edits plays exactly this list again,
    // so both passes have the same seeds and can be compared.
    const auto runs = plan(m, results.shard);
    // Each child is a fork of this process with the content loaded.
    PoolOptions pool;
    pool.play = player(content, {});
    // With 8 cores, no --jobs gives 8 and --jobs 100 is cut to 32. The next line cuts it further
    // to the number of runs, so 10 runs use 10 processes, and keeps at least 1 for an empty slice.
    pool.jobs = std::min(options.jobs > 0 ? options.jobs : cores(), max_jobs());
    pool.jobs = std::max(1, std::min(pool.jobs, static_cast<int>(runs.size())));
    pool.run_limit = options.run_limit;
    ProgressBar bar(options.progress);
    // The bar is captured by reference and so has to outlive both calls of run_children.
    pool.progress = [&](size_t done, size_t total) { bar.show(done, total); };
    const auto start = std::chrono::steady_clock::now();
    // The maps load each level once more, in a child of their own: no run waits for them, and no
    // game runs in this process, which every run is forked from.
    const auto read_maps = [&] {
        // Used in two places: in the child, whose result comes back as JSON text, and directly in
        // this process when that fails. The data folder is fresh for each scene, as for a run.
        std::map<std::string, LevelMap> maps;
        for (const auto& scene : m.scenes) {
            DataDir data("");
            maps[scene] = map_of(content, scene, data.path());
        }
        return maps;
    };
    // Made before the runs are started, so that the maps are read while the matrix plays. The
    // result is collected after the runs with take.
    ChildWork maps_work([&] { return to_json(read_maps()).dump(); });
    PoolResult played = run_children(runs, pool);
    results.runs = std::move(played.records);
    // With edits the matrix runs again, each child setting them at frame 0.
    std::optional<Results> edited;
    // A first pass that stopped with an error is not followed by a second, as there would be no
    // full matrix to compare with.
    if (!options.sets.empty() && played.error.empty()) {
        // The copy keeps the number of jobs, the time limit and the progress bar; the player is
        // all that changes. The bar therefore starts from zero again for the second pass.
        PoolOptions with = pool;
        with.play = player(content, parse_edits(options.sets));
        PoolResult again = run_children(runs, with);
        edited.emplace();
        edited->matrix = results.matrix;
        edited->shard = results.shard;
        edited->runs = std::move(again.records);
        // The second pass ran just because the first had no error, so nothing is lost here, and
        // the one test near the end serves both passes.
        played.error = again.error;
    }
    // Taken before the maps are collected, so waiting for them does not lower the runs per second.
    // It spans both passes, as does the count of runs it is set against.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Should that child fail, the runs are over and this process reads the maps itself.
    try {
        const auto text = maps_work.take();
        // take may come back empty, and the text may fail to parse; both lead to read_maps in this
        // process. By now the children have been forked and are done, so playing a level here can
        // no longer affect them.
        results.maps = text ? maps_from_json(nlohmann::json::parse(*text), m.scenes) : read_maps();
    } catch (const std::exception&) {
        results.maps = read_maps();
    }
    // The edited results use the same maps, and the levels are not loaded again for them.
    if (edited) edited->maps = results.maps;
    // The bar's line must be gone before the summary, since stderr and stdout often share one
    // terminal.
    bar.clear();
    print_summary(results, std::cout);
    if (edited) print_comparison(results, *edited, options.sets, std::cout);
    const size_t ran = results.runs.size() + (edited ? edited->runs.size() : 0);
    std::cout << ran << " runs on " << pool.jobs << " processes in " << std::fixed << std::setprecision(1) << wall << " s ("
              << (wall > 0 ? ran / wall : 0.0) << " runs per second)\n";
    // Written before the error is looked at, so that the records of a stopped playtest are kept.
    const int written = write_outputs(results, options, edited ? &*edited : nullptr);
    if (played.error.empty()) return written;
    // The file of an unfinished playtest holds the runs that ended; merge refuses it as a shard.
    std::cerr << "brawl: playtest: stopped after " << results.runs.size() << " of " << runs.size() << " runs: " << played.error;
    // The file is mentioned only if one was asked for and both outputs were written.
    if (!options.json.empty() && written == 0) std::cerr << "; the records of the runs that ended are in " << options.json;
    std::cerr << "\n";
    return 1;
}

}  // namespace

// Declares playtest, its subcommand merge, and playtest-run. All three store into the same options
// object, which the callbacks hold by reference, so it must still exist when the command line is
// parsed.
void add_playtest_commands(CLI::App& cli, PlaytestOptions& options) {
    auto* pt = cli.add_subcommand("playtest", "play a matrix of level missions, seeds and player profiles and report how they go");
    pt->add_option("--assets", options.assets, "content folder")->check(CLI::ExistingDirectory);
    pt->add_option("--scene", options.scenes, "level scenes (default: every level scene)")->check(not_empty());
    pt->add_option("--mission", options.missions, "mission indices (default: 0 to 6)")->check(mission_index());
    pt->add_option("--seeds", options.seeds, "seed range A..B (default 1..100)")->check(parsed_by(parse_seeds, "A..B"));
    pt->add_option("--profile", options.profile, "player profile: expert, human or both (default)")
        ->check(CLI::IsMember({"expert", "human", "both"}));
    pt->add_option("--jobs", options.jobs, "runs at once (default: every core; at most four per core)")
        ->check(CLI::Validator(
            [](const std::string& value) {
                int jobs = 0;
                const bool whole = CLI::detail::lexical_cast(value, jobs);
                // A number above max_jobs is accepted here and cut down in run_matrix; the text
                // after the bound in the message tells the user so.
                return whole && jobs >= 1 ? std::string()
                                          : "expected a number of runs at once from 1 up (at most " + std::to_string(max_jobs()) +
                                                " run at once: four per core), not " + value;
            },
            "N"));
    pt->add_option("--run-limit", options.run_limit, "wall seconds one run may take before it counts as hung (default 120)")
        ->check(positive("wall seconds"));
    pt->add_option("--json", options.json, "write the runs and aggregates as JSON here")->check(writable_file());
    pt->add_option("--report", options.report, "write the HTML report into this folder")->check(writable_folder());
    pt->add_option("--shard", options.shard, "run only slice I of N of the matrix (I from 1)")->check(parsed_by(parse_shard, "I/N"));
    pt->add_flag("--progress", options.progress, "show a progress bar on stderr when it is a terminal");
    pt->add_option("--set", options.sets,
                   "PATH.Component.field=VALUE (repeatable): run the matrix again with these set at frame 0 and show both win rates")
        ->check(parsed_by(parse_edit, "PATH.Component.field=VALUE"));
    // For `playtest merge` this callback runs as well as merge's own. Testing for None here, while
    // merge sets its mode without a test, leaves Merge in place whichever of the two goes first.
    pt->callback([&options] {
        if (options.mode == PlaytestOptions::Mode::None) options.mode = PlaytestOptions::Mode::Matrix;
    });
    auto* merge = pt->add_subcommand("merge", "merge the results files of shards into the results of the whole matrix");
    merge->add_option("files", options.merge_files, "results files written by --json")->required()->check(CLI::ExistingFile);
    merge->add_option("--json", options.json, "write the merged runs and aggregates here")->check(writable_file());
    merge->add_option("--report", options.report, "write the HTML report into this folder")->check(writable_folder());
    merge->callback([&options] { options.mode = PlaytestOptions::Mode::Merge; });

    // The empty group hides the command from the help, and the list of commands printed for an
    // unknown word leaves it out for the same reason.
    auto* one = cli.add_subcommand("playtest-run", "one run of a playtest, its record as a JSON line")->group("");
    one->add_option("--assets", options.assets)->check(CLI::ExistingDirectory);
    one->add_option("--scene", options.one_scene)->required();
    one->add_option("--mission", options.one_mission)->required()->check(mission_index());
    one->add_option("--seed", options.one_seed)->required()->check(seed_value());
    // "both" is not offered, since this command plays a single run and prints a single record.
    one->add_option("--profile", options.profile)->required()->check(CLI::IsMember({"expert", "human"}));
    one->add_option("--trace", options.one_trace, "write the run's trace to this file")->check(writable_file());
    one->add_option("--set", options.sets)->check(parsed_by(parse_edit, "PATH.Component.field=VALUE"));
    one->callback([&options] { options.mode = PlaytestOptions::Mode::OneRun; });
}

int run_playtest(const PlaytestOptions& options) {
    switch (options.mode) {
        case PlaytestOptions::Mode::Matrix: return run_matrix(options);
        case PlaytestOptions::Mode::Merge: return merge_files(options);
        case PlaytestOptions::Mode::OneRun: return one_run(options);
        case PlaytestOptions::Mode::None: break;
    }
    // Reached when no playtest command set a mode; it gives the exit code used for a wrong command
    // line.
    return 2;
}

}  // namespace brawl
