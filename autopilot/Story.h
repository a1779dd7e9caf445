#pragma once
// Tells a run as plain lines a person reads, from the trace: screens, what the screen says,
// rewards and coins, giant form, results; and a closing table of the missions played.
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "runtime/trace.h"

namespace autopilot {

class Story {
public:
    explicit Story(std::ostream& out) : out_(out) {}
    void on_line(const engine::Trace::Fields& line);
    // The kinds of trace line on_line tells about (Trace::set_listener).
    static std::vector<std::string> reads() { return {"scene", "text", "prefs", "anim:Ruri", "url", "active", "quit"}; }
    void summary(const std::vector<MissionResult>& results, double real_seconds, double wall_seconds) const;

private:
    std::ostream& out_;
    std::map<std::string, int> text_changes_;  // by path: counters and clocks are not told
    std::string last_text_;
    std::string last_coins_;
};

}  // namespace autopilot
