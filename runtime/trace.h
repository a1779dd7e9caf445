#pragma once
// The run's trace: one JSON object per line with the frame, real and game time and the event.
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Trace {
public:
    using Fields = nlohmann::ordered_json;
    explicit Trace(std::ostream* out = nullptr) : out_(out) {}

    // Writes {"f":..,"t":..,"g":..,"ev":ev, fields...}; times from the running runtime.
    void emit(std::string_view ev, Fields fields);
    // Whether anything reads the trace; events are not even built when nothing does.
    bool active() const { return out_ || keep_ || listener_; }
    // Lines kept in memory as well (tests read them back).
    void keep_lines(bool on) { keep_ = on; }
    const std::vector<std::string>& lines() const { return lines_; }
    // Called for every line written (the story teller of `brawl play` listens here).
    void set_listener(std::function<void(const Fields&)> listener) { listener_ = std::move(listener); }

private:
    std::ostream* out_;
    bool keep_ = false;
    std::vector<std::string> lines_;
    std::function<void(const Fields&)> listener_;
};

// Rounds a time or a float field for the trace so that lines stay short and stable.
double trace_number(double v);

}  // namespace engine
