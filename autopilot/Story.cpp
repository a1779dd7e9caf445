/*
 * Writes a run as readable text while its trace lines arrive, then a table of mission results.
 * on_line() remembers the last message, the clocks already told and the last coin count, so that
 * repeats stay silent. summary() uses none of that memory, just the results and times passed in.
 */
#include "autopilot/Story.h"

#include <iomanip>

namespace autopilot {

void Story::on_line(const engine::Trace::Fields& line) {
    // Each line needs a string "ev", and the lines that get told need a numeric "t" as well.
    const std::string ev = line["ev"];
    auto at = [&] {
        // A separate stream keeps this formatting from sticking to out_. A time of 12.34 comes out
        // as "[   12.3s] ".
        std::ostringstream s;
        s << "[" << std::fixed << std::setprecision(1) << std::setw(7) << line["t"].get<double>() << "s] ";
        return s.str();
    };
    if (ev == "scene") {
        out_ << at() << "Screen: " << line["name"].get<std::string>() << "\n";
        // A new screen may repeat a message or restart a clock, and both are then told again; the
        // coin count is kept across screens.
        text_changes_.clear();
        last_text_.clear();
    } else if (ev == "text") {
        const std::string path = line["path"], value = line["value"];
        // Only an immediate repeat is dropped, whichever path it comes from: A, B, A is told three
        // times.
        if (value.empty() || value == last_text_) return;
        const std::string name = path.substr(path.rfind('/') + 1);
        // A clock is told once, when it is set; a short counter with its name; a message as said.
        const bool clock = value.size() >= 4 && value.find(':') != std::string::npos &&
                           value.find_first_not_of("0123456789:") == std::string::npos;
        if (clock) {
            // The count is per path, so "1:30" is told and the following "1:29" is not. Clocks
            // leave last_text_ alone, so ticking between two equal messages does not make the
            // second one news.
            if (text_changes_[path]++ == 0) out_ << at() << "  Time limit " << value << "\n";
            return;
        }
        last_text_ = value;
        // The size is in bytes: "120" is told with its object's name, "Ready" as a quotation.
        if (value.size() <= 4) out_ << at() << "  " << name << ": " << value << "\n";
        else out_ << at() << "  \"" << value << "\"\n";
    } else if (ev == "prefs" && line["key"] == "coins") {
        // Comparing the dumped JSON works whether the value is stored as a number or a string.
        const std::string coins = line["value"].dump();
        if (coins != last_coins_) out_ << at() << "  Coins: " << coins << "\n";
        last_coins_ = coins;
    } else if (ev == "anim" && line["param"] == "Ruri" && line.contains("value")) {
        out_ << at() << (line["value"].get<bool>() ? "  The hero turns giant.\n" : "  The hero is back to normal size.\n");
    } else if (ev == "url") {
        out_ << at() << "  Opened " << line["value"].get<std::string>() << "\n";
    } else if (ev == "active" && line["value"].get<bool>()) {
        const std::string path = line["path"];
        const std::string name = path.substr(path.rfind('/') + 1);
        if (name == "SuccessPanel") out_ << at() << "  Mission complete.\n";
        else if (name == "FailedPanel") out_ << at() << "  Mission failed.\n";
        else if (name == "RateUsPanel") out_ << at() << "  The game asks for a rating.\n";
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
        // Anything but "success", including "time up" and "given up", counts as played but not
        // won.
        won += r.result == "success";
        out_ << "  " << std::left << std::setw(10) << r.scene << std::setw(9) << (r.mission >= 0 ? std::to_string(r.mission) : "?")
             << std::setw(10) << r.result << std::fixed << std::setprecision(1) << r.seconds << " s\n";
    }
    // The one-decimal format stays set on the stream, so it applies to wall_seconds too.
    out_ << "Won " << won << " of " << results.size() << " in " << std::fixed << std::setprecision(1) << real_seconds
         << " s of play (" << wall_seconds << " s on this machine).\n";
}

}  // namespace autopilot
