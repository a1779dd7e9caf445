#pragma once
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "runtime/scenario.h"

namespace autopilot {
class Autopilot;
struct Plan;
}

namespace brawl {

struct CommonOptions {
    std::string assets;    // default: the content folder of the source tree
    std::string data_dir;  // default: a fresh temporary folder, removed afterwards
};

struct PlayOptions {
    std::string scene;
    std::optional<int> mission;
    uint64_t seed = 1;
    int fps = 60;
    std::string trace;
    std::string record;     // write the autopilot's inputs as a scenario
    bool progress = false;  // a progress line on stderr when it is a terminal
};

struct RunOptions {
    std::string scenario;
    std::string vs;         // a second scenario to run and compare with the first
    std::string trace;      // with `vs`: the two traces' PREFIX, written to PREFIX.a and PREFIX.b
    std::optional<uint64_t> seed;
    std::optional<int> fps;
    int64_t max_frames = engine::Scenario::default_max_frames;
};

struct ServeOptions {
    std::string scene;
    std::optional<int> mission;
    uint64_t seed = 1;
    int port = 8080;
    std::string host = "127.0.0.1";
    std::string record;  // write the page's inputs as a scenario file at the end
    bool fresh = false;  // a temporary data folder instead of the user's
    bool autopilot = false;  // the autopilot plays, as in `play`; the pages watch and set its speed
    std::string replay;  // a scenario file shown frame by frame; the pages seek in it
    std::string trace;   // with `replay`: its trace, as `brawl run` writes it
    int64_t max_frames = engine::Scenario::default_max_frames;  // of the replay
};

int play(const CommonOptions& common, const PlayOptions& options);
// The autopilot's inputs so far (`steps`) as a scenario for `brawl run`, written to `path` (scene
// empty: the whole game); false when it cannot be written.
bool write_autopilot_recording(const std::string& path, const nlohmann::json& steps, const engine::Scenario& scenario,
                               const std::string& scene, double until);
// Runs the game in real time for the page in a browser until SIGINT or SIGTERM.
int serve(const CommonOptions& common, const ServeOptions& options);
int run(const CommonOptions& common, const RunOptions& options);
int types(bool as_json);

// The content folder to use and the data folder (made on demand, removed when temporary).
std::string assets_dir(const CommonOptions& common);
// The content of a folder, checked as a whole unless the user's check stamps vouch for it as it
// is (then what a run does not play is left unread); throws ContentError on the first problem.
std::shared_ptr<engine::Content> read_content(const std::string& assets);
// The same, or null after saying on stderr what is wrong with it (exit code 2).
std::shared_ptr<engine::Content> load_content(const std::string& assets);
// Opens `path` (when not empty) for a trace; false after saying on stderr it cannot be written.
bool open_trace(std::ofstream& file, const std::string& path);
// --scene and --mission of play and serve: the scenario starts in that level's mission (default 4,
// as the game's menus open a level on a first launch), and the autopilot's plan is that one
// mission. False after saying on stderr what is wrong (exit code 2); nothing to do without a scene.
bool plan_scene(const engine::Content& content, const std::string& scene, std::optional<int> mission, const std::string& assets,
                engine::Scenario& scenario, autopilot::Plan& plan);
// Throws ContentError naming the file when the scenario's first scene is not in the build list or
// its mission is refused (check_mission); says on stderr when the mission has nothing to win there.
void check_scene(const engine::Scenario& scenario, const engine::Content& content);
// Whether the build list has the scene `--scene` names; says on stderr when it has not.
bool has_scene_option(const engine::Content& content, const std::string& scene, const std::string& assets);
// Mission `mission` (none: the game's own) in the scene at build index `scene`. An index outside
// the game's per-mission tables is refused. One the game has but this level does not set up plays, as the
// game's menus can open it so (they open City and Rescue at the mission chosen last, 4 on a first
// launch), with nothing to win there: a warning says so.
struct MissionCheck {
    std::string refused;  // why it cannot be played; "" when it can
    std::string warning;  // why it has nothing to win there; "" when it has
};
MissionCheck check_mission(const engine::Content& content, int scene, std::optional<int> mission);
// check_mission for `--mission`: the refusal or the warning on stderr; false when refused.
bool has_mission_option(const engine::Content& content, const std::string& scene, std::optional<int> mission);

// Serves the content's promotion folder on loopback and points the device's promotion host at
// it, when the scenario asks for the offline demo; null otherwise.
class PromoServer;
std::shared_ptr<PromoServer> serve_promotion(const std::string& assets, const std::string& host, engine::Scenario& scenario);

class DataDir {
public:
    explicit DataDir(const std::string& requested);
    ~DataDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool temporary_ = false;
};

}  // namespace brawl
