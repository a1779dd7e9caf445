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
    // Whether a line of this kind is read, `about` naming what it is about for kinds that say
    // (an animation parameter): a file and the kept lines read every line, a listener the kinds
    // it declared.
    bool wants(std::string_view ev, std::string_view about = {}) const;
    // Lines kept in memory as well (tests read them back).
    void keep_lines(bool on) { keep_ = on; }
    const std::vector<std::string>& lines() const { return lines_; }
    // Called for every line written (the story teller of `brawl play` listens here).
    void set_listener(std::function<void(const Fields&)> listener) {
        listener_ = std::move(listener);
        listener_reads_all_ = true;
    }
    // A listener that reads only these kinds: "anim" for every parameter, "anim:Ruri" for one.
    // Lines of other kinds are not built unless a file or the kept lines read them; when they
    // are, the listener sees them too.
    void set_listener(const std::vector<std::string>& reads, std::function<void(const Fields&)> listener);

private:
    std::ostream* out_;
    bool keep_ = false;
    std::vector<std::string> lines_;
    std::function<void(const Fields&)> listener_;
    // The kinds the listener reads, each with the one name it reads them about, or "" for all.
    struct Read {
        std::string ev, about;
    };
    std::vector<Read> listener_reads_;
    bool listener_reads_all_ = false;
};

// Rounds a time or a float field for the trace so that lines stay short and stable.
double trace_number(double v);

}  // namespace engine
