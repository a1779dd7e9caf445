#pragma once
#include <memory>
#include <optional>
#include <string>

#include "runtime/scenario.h"

namespace autopilot {
class Autopilot;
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
    std::string trace;
    std::optional<uint64_t> seed;
    std::optional<int> fps;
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
};

int play(const CommonOptions& common, const PlayOptions& options);
// The autopilot's inputs so far as a scenario for `brawl run`, written to `path` (scene empty:
// the whole game); false when it cannot be written.
bool write_autopilot_recording(const std::string& path, const autopilot::Autopilot& pilot, const engine::Scenario& scenario,
                               const std::string& scene, double until);
// Runs the game in real time for the page in a browser until SIGINT or SIGTERM.
int serve(const CommonOptions& common, const ServeOptions& options);
int run(const CommonOptions& common, const RunOptions& options);
int types(bool as_json);

// The content folder to use and the data folder (made on demand, removed when temporary).
std::string assets_dir(const CommonOptions& common);
// The content of a folder, or null after saying on stderr what is wrong with it (exit code 2).
std::shared_ptr<engine::Content> load_content(const std::string& assets);
// Whether the build list has the scene `--scene` names; says on stderr when it has not.
bool has_scene_option(const engine::Content& content, const std::string& scene, const std::string& assets);
// Whether the level `scene` (in the build list) sets up mission `mission` (none: the game's own);
// says on stderr which missions it plays when it does not.
bool has_mission_option(const engine::Content& content, const std::string& scene, std::optional<int> mission);
// What is wrong with playing `mission` in the scene at build index `scene`; "" when nothing is.
std::string mission_problem(const engine::Content& content, int scene, std::optional<int> mission);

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
