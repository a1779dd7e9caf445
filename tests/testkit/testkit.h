#pragma once
// Helpers for tests: a content folder written from strings, a session on it, trace lookups.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/session.h"

namespace testkit {

// A fresh folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    void write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// A scene of a 20 x 20 floor, a wall 12 long across its middle and a walker (a navigation agent)
// at (-5, 0, 0) on one side of it: a path to the other side goes around the wall.
inline constexpr const char* walled_yard = R"({"objects": [
  {"name": "Floor", "static": true, "position": [0, -0.5, 0], "components": [{"type": "Collider", "size": [20, 1, 20]}]},
  {"name": "Wall", "static": true, "position": [0, 1, 0], "components": [{"type": "Collider", "size": [1, 2, 12]}]},
  {"name": "Walker", "position": [-5, 0, 0], "components": [{"type": "NavMeshAgent", "speed": 4, "stopping_distance": 0.5}]}
]})";

// A game made of the given content files ("build.json", "scenes/Main.json", ...).
// A scene list defaults to one scene "Main" when build.json is not given.
class Game {
public:
    using Files = std::map<std::string, std::string>;
    Game(std::initializer_list<Files::value_type> files, const std::string& scenario_json = "{}")
        : Game(Files(files), scenario_json) {}
    explicit Game(Files files, const std::string& scenario_json = "{}");
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    // Loads the game's own content folder instead.
    static std::unique_ptr<Game> from_folder(const std::string& content_dir, const std::string& scenario_json = "{}");

    engine::Runtime& rt() { return session_->runtime(); }
    engine::Session& session() { return *session_; }
    void frames(int n);
    void seconds(double real_seconds);  // runs frames for that much real time
    engine::GameObject* find(const std::string& path) { return rt().find_by_path(path); }
    // Whether the object at the path exists and is active in hierarchy (a player sees it).
    bool shown(const std::string& path);
    // Taps the button at the path as a player would; false when there is none or it did nothing.
    bool tap(const std::string& path);

    // Trace lines whose "ev" is the given event and whose fields include every field of `match`, parsed.
    std::vector<nlohmann::json> events(const std::string& ev, const nlohmann::json& match = nlohmann::json::object()) const;
    const std::vector<std::string>& lines() const { return session_->trace().lines(); }
    bool logged(const std::string& fragment) const;

    TempDir content_dir;
    TempDir data_dir;

private:
    Game() = default;
    void begin(const std::string& content_root, const std::string& scenario_json);
    std::shared_ptr<engine::Content> content_;
    std::unique_ptr<engine::Session> session_;
};

// A file read whole; a missing one throws, naming it, so that a test never compares or runs on
// empty text by mistake.
std::string file_text(const std::filesystem::path& path);
// A path in the source tree, and a file of it read whole ("content/settings.json").
std::string source_path(const std::string& relative);
std::string source_file(const std::string& relative);
// An animator controller file of the source tree without its states' curves: for tests of the
// fighters' rules on hit boxes that the test places itself, not the game's attack clips.
std::string controller_without_curves(const std::string& relative);

// Runs a command line (stdout and stderr together) and returns its exit code and output.
struct CommandResult {
    int code = -1;
    std::string out;
};
CommandResult run_command(const std::string& command_line);

// Runs a whole scenario on a content folder and returns the trace text.
std::string run_scenario_text(const std::string& content_dir, const std::string& scenario_json,
                              const std::string& data_dir);

}  // namespace testkit
