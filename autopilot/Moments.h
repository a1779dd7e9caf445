#pragma once
// The moments of a run that a viewer looks for, read from its trace as it is written: scene
// loads, kills, the hero turning giant, dialogs, mission results and errors. The playtest counts
// kills and transformations with the same rules the replay's timeline marks them by.
#include <optional>
#include <string>
#include <vector>

#include "runtime/live/run_log.h"
#include "runtime/trace.h"

namespace autopilot {

struct Moment {
    std::string kind;   // "scene", "kill", "giant", "dialog", "result", "error"
    std::string label;  // what a person reads on the marker
};

// The hero and the level's own screens (paths under "Player" or "Level"), as opposed to enemies,
// hazards and the rest of the world.
bool hero_or_screen(const std::string& path);

class Moments {
public:
    std::optional<Moment> read(const engine::Trace::Fields& line);
    // The kinds of trace line read() finds moments in (Trace::set_listener).
    static std::vector<std::string> reads() { return {"scene", "state", "anim:Ruri", "active", "log"}; }

private:
    std::vector<std::string> dead_;  // each enemy is killed once, whatever death states follow
};

// The game's moments as the markers of a replayed run's timeline, for the log of `brawl serve`.
engine::live::MarkerReader timeline_markers();

}  // namespace autopilot
