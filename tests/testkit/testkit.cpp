/*
 * Turns content given as strings, or an existing folder, into a started engine session, and reads
 * results back from its trace and log. Both ways of making a Game end in begin(), which loads the
 * content, parses the scenario and starts the session; the other Game methods need that session.
 * Tests then step frames and look objects up by path. The free functions stand apart from Game:
 * they read source files, run shell commands or play one scenario from start to finish.
 */
#include "testkit/testkit.h"

#include "engine/ui.h"
#include "runtime/content/reading.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace testkit {

TempDir::TempDir() {
    // Seeded once per process, so folders made by one test binary take successive draws, and
    // binaries run side by side start from separate seeds.
    static std::mt19937_64 gen(std::random_device{}());
    path_ = fs::temp_directory_path() / ("brawl-test-" + std::to_string(gen()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which matters in a destructor; a
    // folder that cannot be removed is left behind.
    fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& relative, const std::string& text) const {
    const fs::path p = path_ / relative;
    // Lets names with folders in them, such as "scenes/Main.json", be written without preparing
    // the folder first.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

Game::Game(std::map<std::string, std::string> files, const std::string& scenario_json) {
    if (!files.count("build.json")) files["build.json"] = R"({"scenes": ["Main"]})";
    for (auto& [name, text] : files) content_dir.write(name, text);
    begin(content_dir.str(), scenario_json);
}

std::unique_ptr<Game> Game::from_folder(const std::string& dir, const std::string& scenario_json) {
    std::unique_ptr<Game> g(new Game());
    g->begin(dir, scenario_json);
    return g;
}

void Game::begin(const std::string& content_root, const std::string& scenario_json) {
    content_ = engine::Content::load(content_root);
    const auto scenario = engine::Scenario::parse(nlohmann::json::parse(scenario_json), "test-scenario.json");
    session_ = std::make_unique<engine::Session>(content_, scenario, data_dir.str(), nullptr, true);
    session_->start();
}

void Game::frames(int n) {
    for (int i = 0; i < n; ++i) rt().frame();
}

// Rounded rather than cut, so a product just under a whole number does not lose a frame: at 60
// fps, 0.45 s is 27 frames.
void Game::seconds(double s) { frames(static_cast<int>(std::lround(s * rt().options().fps))); }

std::vector<nlohmann::json> Game::events(const std::string& ev, const nlohmann::json& match) const {
    std::vector<nlohmann::json> out;
    for (auto& l : lines()) {
        auto j = nlohmann::json::parse(l);
        if (j["ev"] != ev) continue;
        bool all = true;
        // A missing field rejects the line just as a different value does; an empty match accepts
        // each line of the event.
        for (auto& [k, v] : match.items())
            if (!j.contains(k) || j[k] != v) all = false;
        if (all) out.push_back(std::move(j));
    }
    return out;
}

bool Game::shown(const std::string& path) {
    engine::GameObject* o = find(path);
    return o && o->active_in_hierarchy();
}

bool Game::tap(const std::string& path) {
    engine::GameObject* o = find(path);
    auto* b = o ? o->get_component<engine::Button>() : nullptr;
    return b && b->tap();
}

std::string source_path(const std::string& relative) { return std::string(BRAWL_SOURCE_DIR) + "/" + relative; }

std::string file_text(const std::filesystem::path& path) {
    auto text = engine::reading::text_of(path);
    if (!text) throw std::runtime_error("cannot read " + path.string());
    return *std::move(text);
}

std::string source_file(const std::string& relative) { return file_text(source_path(relative)); }

std::string controller_without_curves(const std::string& relative) {
    nlohmann::json j = nlohmann::json::parse(source_file(relative));
    for (auto& state : j["states"]) state.erase("curves");
    return j.dump();
}

CommandResult run_command(const std::string& command_line) {
    CommandResult r;
    FILE* p = popen((command_line + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    // pclose waits for the command to end, so the output is read to its end first. When popen
    // fails, the code stays -1.
    r.code = WEXITSTATUS(pclose(p));
    return r;
}

bool Game::logged(const std::string& fragment) const {
    for (auto& l : session_->runtime().log_lines())
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

std::string run_scenario_text(const std::string& content_dir, const std::string& scenario_json, const std::string& data_dir) {
    auto content = engine::Content::load(content_dir);
    const auto scenario = engine::Scenario::parse(nlohmann::json::parse(scenario_json), "scenario.json");
    std::ostringstream out;
    {
        // The inner block destroys the session before the text is taken, so whatever it writes up
        // to then is included, and the stream outlives it.
        engine::Session s(content, scenario, data_dir, &out);
        s.start();
        s.run();
        s.finish();
    }
    return out.str();
}

}  // namespace testkit
