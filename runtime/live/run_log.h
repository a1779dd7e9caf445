#pragma once
// The events of a recorded run, read once from its trace: the markers of its timeline and the
// log a page lists, filtered by kind and object path and paged by frame.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::live {

struct Marker {
    std::string kind;   // what a page colours it by
    std::string label;  // what a person reads on it
};

// Which trace lines mark the timeline: the game's own reading of its trace. It sees every line
// in order and may keep what it has seen.
using MarkerReader = std::function<std::optional<Marker>(const nlohmann::ordered_json& line)>;

struct LogQuery {
    std::vector<std::string> kinds;  // trace events ("state", "text"...); empty for every kind
    std::string path;                // part of the object path, any case; empty for every object
    int64_t from = 0;                // the first frame listed
    int limit = 100;
};

class RunLog {
public:
    static constexpr int max_limit = 500;

    // Lines are the trace's, one JSON object each, in order. A line that is not one is skipped.
    RunLog(const std::vector<std::string>& lines, const MarkerReader& read_marker);

    // `{"t":"runlog","kinds":{KIND:COUNT...},"markers":[[FRAME,KIND,LABEL]...]}`.
    nlohmann::ordered_json summary() const;
    // `{"t":"log","from":F,"total":N,"events":[[FRAME,KIND,PATH,TEXT]...]}`: the events that match
    // from frame `from` on, at most `limit`; `total` counts every match of the whole run.
    nlohmann::ordered_json query(const LogQuery& q) const;

private:
    struct Event {
        int64_t frame;
        std::string kind, path, path_lower, text;
    };
    std::vector<Event> events_;  // by frame, as the trace wrote them
    std::map<std::string, int> kinds_;
    std::vector<std::pair<int64_t, Marker>> markers_;
};

}  // namespace engine::live
