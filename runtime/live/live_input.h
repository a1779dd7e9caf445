#pragma once
// The page's inputs as the frame's input: queued as they arrive, applied at the input stage
// through the same paths a scenario's steps take (Button::tap, the InputState), and recorded,
// each with its frame, as the steps of a scenario that `brawl run` replays to the same trace.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/live/messages.h"
#include "runtime/runtime.h"
#include "runtime/scenario_step.h"

namespace engine::live {

class LiveInput : public InputDriver {
public:
    static constexpr size_t max_queued = 256;

    // Queued for the next input stage; false when the queue is full.
    bool push(int connection, const Message& m);
    void deliver(Runtime& rt) override;

    // With the autopilot playing, its inputs follow the pages' edits at each input stage.
    void set_player(InputDriver* player) { player_ = player; }

    // The answers to the pings and sets read by the last input stage, sent after its frame with
    // its number as "f".
    struct Answer {
        int connection;
        nlohmann::ordered_json message;
    };
    std::vector<Answer> take_answers() { return std::exchange(answers_, {}); }

    // The inputs applied so far as scenario steps; keys and buttons still held last until `end_frame`.
    nlohmann::json steps(int64_t end_frame, int fps) const;

private:
    void apply(Runtime& rt, int connection, const Message& m);
    struct Queued {
        int connection;
        Message message;
    };
    std::deque<Queued> queue_;
    std::vector<Answer> answers_;
    InputDriver* player_ = nullptr;
    struct Step {
        int64_t frame;
        ScenarioStep step;      // its time and hold set when written
        int64_t until = -1;     // key or button: the frame it was let go, -1 while held
    };
    std::vector<Step> steps_;
    std::map<std::string, size_t> held_;  // key or button name -> its step
};

// Two lists of steps in the order of their times as one; of two at the same time, the one of
// `first` goes first (the pages' edits reach a frame before the autopilot's inputs).
nlohmann::json merged_steps(const nlohmann::json& first, const nlohmann::json& second);

// A scenario that replays a live session: its start (scene, mission, seed, fps, the saved
// progress it started from, the steps the autopilot applied before a page took over) and the
// inputs applied until `end_frame`.
struct RecordingStart {
    nlohmann::json scene = 0;
    std::optional<int> mission;
    uint64_t seed = 1;
    int fps = 60;
    nlohmann::json prefs = nlohmann::json::object();
    bool promo_server = false;
    nlohmann::json steps = nlohmann::json::array();
};
nlohmann::json recording(const RecordingStart& start, const LiveInput& input, int64_t end_frame);

}  // namespace engine::live
