/*
 * Builds each trace line as an ordered JSON object: a stamp of frame and times, then the event,
 * then the caller's fields. The object goes to the listener first and is turned into text only
 * when a stream or the kept lines need it. wants() lets callers ask beforehand whether a line
 * would be read, since emit() does not filter by kind.
 */
#include "runtime/trace.h"

#include <cmath>

#include "runtime/services.h"

namespace engine {

double trace_number(double v) {
    if (!std::isfinite(v)) return 0.0;
    const double r = std::round(v * 1e6) / 1e6;
    // For example -0.0000001 rounds to -0.0, which compares equal to 0.0 and is replaced by it.
    return r == 0.0 ? 0.0 : r;  // no "-0"
}

void Trace::set_listener(const std::vector<std::string>& reads, std::function<void(const Fields&)> listener) {
    listener_ = std::move(listener);
    listener_reads_.clear();
    for (const std::string& r : reads) {
        const size_t colon = r.find(':');
        listener_reads_.push_back({r.substr(0, colon), colon == std::string::npos ? std::string() : r.substr(colon + 1)});
    }
    listener_reads_all_ = false;
}

bool Trace::wants(std::string_view ev, std::string_view about) const {
    if (out_ || keep_ || (listener_ && listener_reads_all_)) return true;
    if (!listener_) return false;
    // A read declared for one name does not match a line that gives no name.
    for (const Read& r : listener_reads_)
        if (r.ev == ev && (r.about.empty() || (!about.empty() && r.about == about))) return true;
    return false;
}

void Trace::emit(std::string_view ev, Fields fields) {
    Fields line(Fields::value_t::object);
    line.get_ref<Fields::object_t&>().reserve(4 + fields.size());  // its keys are copied as it grows
    // Stamped with the running game's clocks; a line written outside a game is frame 0.
    const Services* s = services_or_null();
    line["f"] = s ? s->clock.frame_count() : 0;
    line["t"] = trace_number(s ? s->clock.real_time() : 0.0);
    line["g"] = trace_number(s ? s->clock.game_time() : 0.0);
    line["ev"] = ev;
    for (auto& [k, v] : fields.items()) {
        // Only top-level floats are rounded; numbers nested inside a field pass through as they
        // are.
        if (v.is_number_float()) v = trace_number(v.get<double>());
        line[k] = std::move(v);
    }
    if (listener_) listener_(line);
    if (!out_ && !keep_) return;
    // Indent -1 keeps the object on one line, and the replace handler substitutes invalid UTF-8
    // instead of throwing.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (out_) *out_ << text << '\n';
    if (keep_) lines_.push_back(std::move(text));
}

}  // namespace engine
