/*
 * Picks the noteworthy events out of a run's trace, one line at a time. Kills depend on the deaths
 * already seen, so one Moments object should read a whole run; timeline_markers() wraps such an
 * object and passes its moments on as markers.
 */
#include "autopilot/Moments.h"

#include <algorithm>
#include <memory>

namespace autopilot {
namespace {

// Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is returned.
std::string name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A missing or non-string field reads as empty, so an incomplete line matches no rule instead of
// throwing.
std::string text_of(const engine::Trace::Fields& line, const char* key) {
    auto it = line.find(key);
    return it != line.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

bool hero_or_screen(const std::string& path) { return path.rfind("Player", 0) == 0 || path.rfind("Level", 0) == 0; }

std::optional<Moment> Moments::read(const engine::Trace::Fields& line) {
    const std::string ev = text_of(line, "ev");
    const std::string path = text_of(line, "path");
    if (ev == "scene") return Moment{"scene", "Scene " + text_of(line, "name")};
    if (ev == "state") {
        // The prefix covers any state name starting with "Dea", such as "Dead" or "Death".
        if (text_of(line, "state").rfind("Dea", 0) != 0 || hero_or_screen(path)) return std::nullopt;
        // Enemies are told apart by full path, so a further death state under the same path yields
        // nothing.
        if (std::find(dead_.begin(), dead_.end(), path) != dead_.end()) return std::nullopt;
        dead_.push_back(path);
        return Moment{"kill", name_of(path) + " killed"};
    }
    if (ev == "anim" && text_of(line, "param") == "Ruri") {
        auto value = line.find("value");
        if (value != line.end() && value->is_boolean() && value->get<bool>()) return Moment{"giant", "The hero turns giant"};
        return std::nullopt;
    }
    if (ev == "active") {
        auto value = line.find("value");
        if (value == line.end() || !value->is_boolean() || !value->get<bool>() || !ends_with(path, "Panel")) return std::nullopt;
        const std::string name = name_of(path);
        if (name == "SuccessPanel") return Moment{"result", "Mission complete"};
        if (name == "FailedPanel") return Moment{"result", "Mission failed"};
        return Moment{"dialog", name};
    }
    if (ev == "log" && text_of(line, "level") == "error") return Moment{"error", text_of(line, "text")};
    return std::nullopt;
}

engine::live::MarkerReader timeline_markers() {
    // The call operator is const, yet read() must add to the list of the dead; the shared pointer
    // allows that, and copies of the reader share one list. Each call of timeline_markers() starts
    // with an empty one.
    return [moments = std::make_shared<Moments>()](const nlohmann::ordered_json& line) -> std::optional<engine::live::Marker> {
        if (auto m = moments->read(line)) return engine::live::Marker{m->kind, m->label};
        return std::nullopt;
    };
}

}  // namespace autopilot
