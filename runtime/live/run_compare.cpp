/*
 * Boils each run's trace down to a few facts and words the differences between two such summaries
 * as text. summarize_run() reads the lines in order, so later values replace earlier ones;
 * compare_runs() then writes one row per kind through line() or map_line(). The first differing
 * frame is not worked out here but passed in by the caller.
 */
#include "runtime/live/run_compare.h"

#include <algorithm>
#include <cctype>
#include <iomanip>
#include <sstream>

namespace engine::live {
namespace {

// The cast to unsigned char matters: tolower() is undefined for negative values, which bytes
// beyond ASCII can be.
bool names_health(std::string path) {
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::tolower(c); });
    return path.find("health") != std::string::npos;
}

std::string seconds(int64_t frames, int fps) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << static_cast<double>(frames) / fps << " s";
    return out.str();
}

std::string marks(const std::vector<std::pair<int64_t, std::string>>& list) {
    if (list.empty()) return "none";
    std::string out;
    for (const auto& [frame, label] : list) out += (out.empty() ? "" : ", ") + label + " at " + std::to_string(frame);
    return out;
}

// Null stands for a key that one run lacks, as map_line() leaves it.
std::string value_text(const nlohmann::json& v) { return v.is_null() ? "(none)" : v.dump(); }

// "KIND: same" or "KIND: A -> B".
std::string line(const std::string& kind, const std::string& a, const std::string& b) {
    return kind + ": " + (a == b ? "same, " + a : a + " -> " + b) + "\n";
}

// The entries of two maps that differ, "key a -> b", or "same".
template <class Map, class Text>
std::string map_line(const std::string& kind, const Map& a, const Map& b, Text text) {
    // Joins both maps by key, with null for a missing side. For {k: 1} and {k: 2, m: 3} the row
    // reads "k 1 -> 2; m (none) -> 3".
    std::map<std::string, std::pair<nlohmann::json, nlohmann::json>> both;
    for (const auto& [k, v] : a) both[k].first = v;
    for (const auto& [k, v] : b) both[k].second = v;
    std::string out;
    for (const auto& [k, v] : both)
        if (v.first != v.second) out += (out.empty() ? "" : "; ") + k + " " + text(v.first) + " -> " + text(v.second);
    return kind + ": " + (out.empty() ? "same" : out) + "\n";
}

}  // namespace

RunSummary summarize_run(const std::vector<std::string>& lines, const MarkerReader& markers) {
    RunSummary s;
    for (const std::string& text : lines) {
        // Parsing without exceptions turns a malformed line into a discarded value, which is no
        // object and so is skipped below.
        const nlohmann::ordered_json line = nlohmann::ordered_json::parse(text, nullptr, false);
        if (!line.is_object() || !line.contains("f")) continue;
        s.frames = std::max(s.frames, line["f"].get<int64_t>());
        const std::string ev = line.value("ev", "");
        if (ev == "fill" && names_health(line.value("path", "")) && line["value"].is_number())
            s.health[line["path"].get<std::string>()] = line["value"].get<double>();
        // Goes through text because the line is an ordered_json and the summary holds a plain
        // json.
        if (ev == "end" && line.contains("prefs")) s.prefs = nlohmann::json::parse(line["prefs"].dump());
        if (!markers) continue;
        // The reader is given every line that has a frame, even if its marker is then dropped,
        // because it may build on what it saw earlier.
        if (auto m = markers(line)) {
            if (m->kind == "kill") s.kills.push_back({line["f"].get<int64_t>(), m->label});
            if (m->kind == "result") s.results.push_back({line["f"].get<int64_t>(), m->label});
        }
    }
    return s;
}

std::string compare_runs(const RunSummary& a, const RunSummary& b, std::optional<int64_t> diverge, int fps) {
    std::string out = diverge ? "first difference: frame " + std::to_string(*diverge) + " (" + seconds(*diverge, fps) + ")\n"
                              : "first difference: none, the traces are the same\n";
    // Compared as text, so the same kills at other frames count as a difference: "1 (X at 120) ->
    // 1 (X at 130)".
    out += line("kills", std::to_string(a.kills.size()) + " (" + marks(a.kills) + ")",
                std::to_string(b.kills.size()) + " (" + marks(b.kills) + ")");
    out += line("results", marks(a.results), marks(b.results));
    out += line("time", std::to_string(a.frames) + " frames (" + seconds(a.frames, fps) + ")",
                std::to_string(b.frames) + " frames (" + seconds(b.frames, fps) + ")");
    out += map_line("health left", a.health, b.health, value_text);
    auto keys = [](const nlohmann::json& prefs) {
        std::map<std::string, nlohmann::json> out;
        for (auto& [k, v] : prefs.items()) out[k] = v;
        return out;
    };
    out += map_line("saved keys", keys(a.prefs), keys(b.prefs), value_text);
    return out;
}

}  // namespace engine::live
