// The `brawl` command: play the game, run scenarios, list component types, content tools.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/commands.h"
#include "app/option_checks.h"
#include "app/playtest/command.h"
#include "app/promo_command.h"

namespace {

// A first word that names no command: say so and list the commands, instead of CLI11's
// "A subcommand is required".
int unknown_command(const CLI::App& cli, const std::string& word) {
    // Called from main when parsing failed and the first leftover word is not an option. The
    // return value 2 is the exit code that main also uses for other errors of the command line.
    std::cerr << "brawl: unknown command '" << word << "'; the commands are:\n";
    // Hidden commands (an empty group) stay hidden.
    const auto subs = cli.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); });
    // The longest name sets the column: each name is padded to that width plus two blanks, so the
    // descriptions line up.
    size_t width = 0;
    for (const CLI::App* sub : subs) width = std::max(width, sub->get_name().size());
    for (const CLI::App* sub : subs)
        std::cerr << "  " << sub->get_name() << std::string(width - sub->get_name().size() + 2, ' ')
                  << sub->get_description() << "\n";
    std::cerr << "Run with --help for more information.\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"brawl: a super-strong hero in a city and a jail, headless"};
    // Exactly one command is taken per call. This is what lets several commands below bind their
    // options to the same `common` without overwriting one another.
    cli.require_subcommand(1);
    brawl::CommonOptions common;
    // Gives play and run the same two options. serve declares its own pair further down, because
    // its default data folder differs and because --fresh has to name the --data-dir option it
    // excludes.
    auto add_common = [&](CLI::App* sub) {
        sub->add_option("--assets", common.assets, "content folder")->check(CLI::ExistingDirectory);
        sub->add_option("--data-dir", common.data_dir, "persistent-data folder (default: a fresh temporary one)")
            ->check(brawl::writable_folder());
    };

    brawl::PlayOptions play;
    auto* play_cmd = cli.add_subcommand("play", "play the default game with the autopilot and tell the story");
    add_common(play_cmd);
    // The option is kept so that --mission can depend on it: a mission index without a scene is
    // refused while parsing.
    auto* scene_opt = play_cmd->add_option("--scene", play.scene, "level scene to play (default: from the start-up scene)")
                          ->check(brawl::not_empty());
    // Negative indices are refused here; an index the chosen level does not set up, once the content is read.
    play_cmd->add_option("--mission", play.mission, "mission index for --scene")->check(brawl::mission_index())->needs(scene_opt);
    play_cmd->add_option("--seed", play.seed, "random seed")->check(brawl::seed_value());
    // The lower bound of 1 keeps a zero or negative frame rate out of the scenario.
    play_cmd->add_option("--fps", play.fps, "frames per second")->check(CLI::Range(1, 1000));
    play_cmd->add_option("--trace", play.trace, "write the trace to this file");
    play_cmd->add_option("--record", play.record, "write the autopilot's inputs as a scenario file for `brawl run`")
        ->check(brawl::writable_file());
    play_cmd->add_flag("--progress", play.progress, "show progress on stderr when it is a terminal");

    brawl::RunOptions run;
    auto* run_cmd = cli.add_subcommand("run", "run a scenario file and write its trace");
    add_common(run_cmd);
    run_cmd->add_option("scenario", run.scenario, "scenario file (JSON)")->required();
    run_cmd->add_option("--trace", run.trace, "trace file (default: stdout); with --vs, PREFIX: PREFIX.a and PREFIX.b");
    run_cmd->add_option("--vs", run.vs, "a second scenario file (a fork's, say): run both, tell where and how their runs differ");
    run_cmd->add_option("--seed", run.seed, "override the scenario's seed")->check(brawl::seed_value());
    run_cmd->add_option("--fps", run.fps, "override the scenario's frames per second")->check(CLI::Range(1, 1000));
    // The upper bound is 2^40 frames. The int64_t casts make the range check work in the option's
    // own 64-bit type.
    run_cmd->add_option("--max-frames", run.max_frames, "refuse a scenario that runs more frames (default: six hours at 60 fps)")
        ->check(CLI::Range(int64_t{1}, int64_t{1} << 40));

    brawl::ServeOptions serve;
    auto* serve_cmd = cli.add_subcommand("serve", "run the game in real time for a page in a browser (until Ctrl-C)");
    serve_cmd->add_option("--assets", common.assets, "content folder")->check(CLI::ExistingDirectory);
    // Kept for the line below, where --fresh and --data-dir exclude each other: a run cannot both
    // start from a temporary folder and save into a named one.
    auto* data_opt = serve_cmd->add_option("--data-dir", common.data_dir,
                                           "persistent-data folder (default: $XDG_DATA_HOME/brawl, else ~/.local/share/brawl)")
                         ->check(brawl::writable_folder());
    serve_cmd->add_flag("--fresh", serve.fresh, "start from a fresh temporary data folder, removed at the end")->excludes(data_opt);
    auto* serve_scene = serve_cmd->add_option("--scene", serve.scene, "scene to start in (default: the start-up scene)")
                            ->check(brawl::not_empty());
    serve_cmd->add_option("--mission", serve.mission, "mission index for --scene")->check(brawl::mission_index())->needs(serve_scene);
    serve_cmd->add_option("--seed", serve.seed, "random seed")->check(brawl::seed_value());
    // Port 0 is allowed on purpose, as it asks for any free port.
    serve_cmd->add_option("--port", serve.port, "port for the page (0: any free one)")->check(CLI::Range(0, 65535));
    serve_cmd->add_option("--host", serve.host, "address to listen on (default 127.0.0.1; any other is reachable from the network)")
        ->check(brawl::ip_address());
    serve_cmd->add_option("--record", serve.record,
                          "write the page's inputs (with --autopilot: the autopilot's) as a scenario file for `brawl run`")
        ->check(brawl::writable_file());
    serve_cmd->add_flag("--autopilot", serve.autopilot,
                        "the autopilot plays (the whole game, or --scene's mission) and every page watches, setting its speed");
    // --trace and --max-frames hang on this option through needs, so serve refuses them without a
    // replay.
    auto* replay_opt = serve_cmd->add_option("--replay", serve.replay,
                                             "show a scenario file's run (a --record file, say) frame by frame: the pages seek, "
                                             "play, pause and may take over; it runs in temporary data folders of its own");
    serve_cmd->add_option("--trace", serve.trace, "with --replay: write the run's trace, as `brawl run` does")->needs(replay_opt);
    serve_cmd->add_option("--max-frames", serve.max_frames, "with --replay: refuse a file that runs more frames (default: six hours at 60 fps)")
        ->needs(replay_opt)
        ->check(CLI::Range(int64_t{1}, int64_t{1} << 40));

    bool types_json = false;
    auto* types_cmd = cli.add_subcommand("types", "list every component type with its fields and operations");
    types_cmd->add_flag("--json", types_json, "as JSON");

    brawl::PromoOptions promo;
    // The pointer is kept because the dispatch at the end tests it to see whether this command was
    // given.
    auto* promo_cmd = brawl::add_promo_command(cli, promo);

    // The playtest commands return no pointer. Their callbacks set playtest.mode while parsing,
    // and the dispatch reads that instead. The struct has to live until parsing and the run are
    // over, since the options and callbacks refer to it.
    brawl::PlaytestOptions playtest;
    brawl::add_playtest_commands(cli, playtest);

    // Parsing fills the option structs and runs the validators, so a bad value ends here, before
    // any command starts.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // True for a call such as `brawl pley`: no command was recognised and the first leftover
        // word does not begin with a dash. A leftover option such as `--foo` goes on to CLI11's
        // own message.
        if (cli.get_subcommands().empty() && !cli.remaining().empty() && cli.remaining().front().rfind('-', 0) != 0)
            return unknown_command(cli, cli.remaining().front());
        // CLI11 reports --help through an exception as well. exit prints the help or the error and
        // returns 0 for help; its various error codes are all turned into 2.
        const int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    // The file gives the run its scene, mission, seed and inputs.
    if (*serve_cmd && !serve.replay.empty())
        for (const char* option : {"--autopilot", "--scene", "--mission", "--seed"})
            if (serve_cmd->count(option)) {
                // Options tied to a replay are refused by CLI11 itself, but this clash is tested
                // by hand so that the message can give the reason. The first of the four that was
                // given is named.
                std::cerr << "brawl: serve --replay shows the run its file holds, with the file's scene, mission, seed and inputs: "
                          << option << " cannot go with it\n";
                return 2;
            }
    // Testing a command pointer's target as a bool tells whether it was given on the command line,
    // so one branch at most is taken.
    try {
        if (*play_cmd) return brawl::play(common, play);
        if (*run_cmd) return brawl::run(common, run);
        if (*serve_cmd) return brawl::serve(common, serve);
        if (*types_cmd) return brawl::types(types_json);
        if (*promo_cmd) return brawl::promo(promo);
        if (playtest.mode != brawl::PlaytestOptions::Mode::None) return brawl::run_playtest(playtest);
    } catch (const std::exception& e) {
        // Exceptions that a command lets through, such as a ContentError with its file name,
        // become one line on stderr and exit code 1.
        std::cerr << "brawl: " << e.what() << "\n";
        return 1;
    }
    return 2;
}
