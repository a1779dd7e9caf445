#include "autopilot/Story.h"

#include <iomanip>

namespace autopilot {

void Story::on_line(const engine::Trace::Fields& line) {
    const std::string ev = line["ev"];
    auto at = [&] {
        std::ostringstream s;
        s << "[" << std::fixed << std::setprecision(1) << std::setw(7) << line["t"].get<double>() << "s] ";
        return s.str();
    };
    if (ev == "scene") {
        out_ << at() << "Screen: " << line["name"].get<std::string>() << "\n";
        text_changes_.clear();
    } else if (ev == "text") {
        const std::string path = line["path"], value = line["value"];
        // A text that keeps changing is a clock or a counter; tell its first values only.
        if (++text_changes_[path] > 3 || value.empty() || value == last_text_) return;
        last_text_ = value;
        out_ << at() << "  \"" << value << "\"\n";
    } else if (ev == "prefs" && line["key"] == "coins") {
        out_ << at() << "  Coins: " << line["value"].dump() << "\n";
    } else if (ev == "anim" && line["param"] == "Ruri" && line.contains("value")) {
        out_ << at() << (line["value"].get<bool>() ? "  The hero turns giant.\n" : "  The hero is back to normal size.\n");
    } else if (ev == "url") {
        out_ << at() << "  Opened " << line["value"].get<std::string>() << "\n";
    } else if (ev == "quit") {
        out_ << at() << "The game quits.\n";
    }
}

void Story::summary(const std::vector<MissionResult>& results, double real_seconds, double wall_seconds) const {
    out_ << "\nMissions played:\n";
    out_ << "  " << std::left << std::setw(10) << "scene" << std::setw(9) << "mission" << std::setw(10) << "result"
         << "game time\n";
    int won = 0;
    for (auto& r : results) {
        won += r.result == "success";
        out_ << "  " << std::left << std::setw(10) << r.scene << std::setw(9) << (r.mission >= 0 ? std::to_string(r.mission) : "?")
             << std::setw(10) << r.result << std::fixed << std::setprecision(1) << r.seconds << " s\n";
    }
    out_ << "Won " << won << " of " << results.size() << " in " << std::fixed << std::setprecision(1) << real_seconds
         << " s of play (" << wall_seconds << " s on this machine).\n";
}

}  // namespace autopilot
