/*
 * Parses the trace lines once into Event records, counting kinds and collecting markers on the
 * way; summary and query then answer from those records alone. Path matching ignores case because
 * the constructor stores a lower-cased copy of each path and query lowers its search text with the
 * same function.
 */
#include "runtime/live/run_log.h"

#include <algorithm>
#include <cctype>

namespace engine::live {
namespace {

using json = nlohmann::ordered_json;

std::string lower(std::string s) {
    // tolower is undefined for negative values other than EOF, and a plain char above 127 may be
    // negative, hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "state Idle", "value true, clip Punch": the fields a line has beyond its frame, times, kind
// and path, strings as they are and the rest as JSON.
std::string text_of(const json& line) {
    std::string text;
    for (auto& [key, value] : line.items()) {
        if (key == "f" || key == "t" || key == "g" || key == "ev" || key == "path") continue;
        if (!text.empty()) text += ", ";
        // By default dump throws on invalid UTF-8; the replace handler writes a replacement
        // character instead.
        text += key + " " + (value.is_string() ? value.get<std::string>() : value.dump(-1, ' ', false, json::error_handler_t::replace));
    }
    return text;
}

}  // namespace

RunLog::RunLog(const std::vector<std::string>& lines, const MarkerReader& read_marker) {
    events_.reserve(lines.size());
    for (const std::string& text : lines) {
        // With exceptions turned off, bad JSON gives a discarded value, which is not an object, so
        // the check below skips it.
        const json line = json::parse(text, nullptr, false);
        if (!line.is_object() || !line.contains("f") || !line["f"].is_number_integer() || !line.contains("ev") || !line["ev"].is_string())
            continue;
        Event e;
        e.frame = line["f"].get<int64_t>();
        e.kind = line["ev"].get<std::string>();
        if (auto p = line.find("path"); p != line.end() && p->is_string()) e.path = p->get<std::string>();
        e.path_lower = lower(e.path);
        e.text = text_of(line);
        ++kinds_[e.kind];
        // An empty reader is allowed and leaves the run without markers.
        if (read_marker)
            if (auto m = read_marker(line)) markers_.emplace_back(e.frame, std::move(*m));
        events_.push_back(std::move(e));
    }
}

json RunLog::summary() const {
    json kinds = json::object();
    for (auto& [kind, count] : kinds_) kinds[kind] = count;
    json markers = json::array();
    for (auto& [frame, m] : markers_) markers.push_back({frame, m.kind, m.label});
    return {{"t", "runlog"}, {"kinds", kinds}, {"markers", markers}};
}

json RunLog::query(const LogQuery& q) const {
    const std::string part = lower(q.path);
    // A limit of 0 becomes 1, and 9999 becomes 500.
    const int limit = std::clamp(q.limit, 1, max_limit);
    auto matches = [&](const Event& e) {
        return (q.kinds.empty() || std::find(q.kinds.begin(), q.kinds.end(), e.kind) != q.kinds.end()) &&
               (part.empty() || e.path_lower.find(part) != std::string::npos);
    };
    json events = json::array();
    int total = 0;
    for (const Event& e : events_) {
        if (!matches(e)) continue;
        ++total;
        // The loop goes on after the page is full, since total has to count the remaining matches
        // too.
        if (e.frame >= q.from && static_cast<int>(events.size()) < limit) events.push_back({e.frame, e.kind, e.path, e.text});
    }
    return {{"t", "log"}, {"from", q.from}, {"total", total}, {"events", events}};
}

}  // namespace engine::live
