#pragma once
// One run of the game: content, a runtime with its trace, the first scene, frames, the end.
// `brawl run`, `brawl play` and the tests all start the game through here.
#include <memory>
#include <ostream>
#include <string>

#include "runtime/content/content.h"
#include "runtime/runtime.h"
#include "runtime/scenario.h"
#include "runtime/trace.h"

namespace engine {

class Session {
public:
    // Validation has happened before: content is loaded, the scenario parsed. Nothing is
    // written to the data folder before this.
    Session(std::shared_ptr<const Content> content, const Scenario& scenario, std::string data_dir,
            std::ostream* trace_out, bool keep_lines = false);
    ~Session();

    Runtime& runtime() { return *runtime_; }
    Trace& trace() { return trace_; }
    // The scenario's steps as the frame's input (until another input is set on the runtime).
    const ScenarioInput& scenario_input() const { return *input_; }

    // Writes the scenario's saved progress, sets the mission, loads the first scene.
    void start();
    // Runs frames until the scenario's `until` (real seconds) or the game quits.
    void run();
    // Quits the application and writes the `end` line with every saved key.
    void finish();

    // Build index of a scene given by name or number; -1 when there is none.
    static int scene_index(const Content& content, const nlohmann::json& scene);

private:
    std::shared_ptr<const Content> content_;
    Scenario scenario_;
    Trace trace_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<ScenarioInput> input_;
    bool finished_ = false;
};

}  // namespace engine
