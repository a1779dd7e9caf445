/*
 * Stands between the running game and the pages connected to it. A page's message is counted
 * against a rate limit, parsed and routed by its kind and the current mode to a handler, whose
 * non-empty result is sent back as a refusal. Sounds and URLs raised during a frame wait in a
 * queue per page until after_frame() sends them with the page's next update. At most one page at a
 * time is given control, passed on in closed() and take_over(). A page marked closing takes no
 * more messages or frames, but stays in pages_ until closed() erases it.
 */
#include "runtime/live/hub.h"

#include "runtime/live/ids.h"

namespace engine::live {

Hub::Hub(Runtime& rt, Transport& transport, LiveInput& input, Pace* watched, Replay* replay)
    : rt_(&rt), transport_(transport), input_(input), watched_(watched), replay_(replay) {
    rt_->set_live_events(this);
}

// Another hub may have registered with the runtime since, so only this hub's own registration is
// cleared. The runtime must still exist here.
Hub::~Hub() {
    if (rt_->live_events() == this) rt_->set_live_events(nullptr);
}

// Each page's mirror describes the previous runtime, so its next message has to be a whole
// snapshot, not an update. A busy page keeps the flag until it is idle.
void Hub::follow(Runtime& rt) {
    rt_ = &rt;
    rt_->set_live_events(this);
    for (auto& [c, page] : pages_) {
        page.snapshot_due = true;
        page.sounds.clear();  // of frames before the seek
    }
}

// With `replace`, invalid UTF-8 in a string becomes a replacement character; the library's default
// would throw.
void Hub::send(int connection, const json& message) {
    transport_.send(connection, message.dump(-1, ' ', false, json::error_handler_t::replace));
}

void Hub::answer(int connection, Page& page, const json& message) {
    if (page.closing) return;
    if (transport_.waiting(connection) < max_waiting_answers) {
        page.dropped = 0;
        return send(connection, message);
    }
    // Counts drops in a row, as any answer that gets through resets it: the page is closed at the
    // max_waiting_answers-th.
    if (++page.dropped >= max_waiting_answers)
        close_page(connection, page, "the page reads none of its answers: " + std::to_string(max_waiting_answers) +
                                         " wait and " + std::to_string(page.dropped) + " more were dropped");
}

void Hub::close_page(int connection, Page& page, const std::string& why) {
    page.closing = true;
    transport_.close(connection, why);
}

void Hub::opened(int connection) {
    bool controlled = false;
    // A closing page still counts as holding control here; closed() hands it on once that page is
    // gone.
    for (auto& [c, p] : pages_) controlled = controlled || p.control;
    Page& page = pages_[connection];
    page.control = !controlled && !watched_;
    json hello = {{"t", "hello"}, {"v", 1}, {"role", page.control ? "control" : "watch"}, {"fps", rt_->options().fps},
                  {"ref", {1280, 720}}};
    if (watched_) {
        hello["autopilot"] = !replay_;
        hello["speed"] = watched_->speed();
    }
    if (replay_) hello["replay"] = {{"frames", replay_->end_frame()}};
    send(connection, hello);
    send(connection, with_ghosts(page, page.mirror.snapshot(*rt_)));
    // The snapshot has just gone out, so the next frame can send an update.
    page.snapshot_due = false;
    if (run_log_) send(connection, run_log_->summary());
    for (const std::string& text : notices_) send(connection, {{"t", "notice"}, {"msg", text}});
}

bool Hub::has_player() const {
    for (const auto& [c, p] : pages_)
        if (p.control && !p.closing) return true;
    return false;
}

void Hub::closed(int connection) {
    auto it = pages_.find(connection);
    if (it == pages_.end()) return;
    const bool was_control = it->second.control;
    pages_.erase(it);
    if (!was_control) return;
    for (auto& [c, p] : pages_) {
        if (p.closing) continue;
        p.control = true;
        send(c, {{"t", "role"}, {"role", "control"}});
        return;
    }
}

// The request's own fields are copied in before `msg`, so the reason wins over a field of that
// name.
void Hub::refuse(int connection, Page& page, const std::string& why, const json& request) {
    json error = {{"t", "error"}};
    for (auto& [key, value] : request.items()) error[key] = value;
    error["msg"] = why;
    answer(connection, page, error);
    // answer() may already have closed the page, hence the second test.
    if (++page.refusals >= max_refusals_in_a_row && !page.closing) {
        const std::string reason = std::to_string(max_refusals_in_a_row) + " refusals in a row";
        answer(connection, page, {{"t", "error"}, {"msg", reason}});
        close_page(connection, page, reason);
    }
}

void Hub::received(int connection, std::string_view text, double now) {
    auto it = pages_.find(connection);
    if (it == pages_.end() || it->second.closing) return;
    Page& page = it->second;
    // A window opens with a message, not on the clock: if one opens at 10.0, a message at 10.9
    // counts in it and one at 11.0 starts the next. Text that fails to parse counts too.
    if (page.window_start < 0 || now - page.window_start >= 1.0) {
        page.window_start = now;
        page.window_messages = 0;
    }
    if (++page.window_messages > max_messages_per_second) {
        const std::string reason = "more than " + std::to_string(max_messages_per_second) + " messages in a second";
        answer(connection, page, {{"t", "error"}, {"msg", reason}});
        return close_page(connection, page, reason);
    }
    Parsed parsed = parse_message(text);
    if (!parsed.message) return refuse(connection, page, parsed.error, parsed.request);
    const Route* r = route(parsed.message->kind, mode());
    // A route without a handler is a kind this mode refuses, with a fixed reason.
    std::string why = r->handle ? (this->*r->handle)(connection, page, *parsed.message, now) : r->refusal;
    if (!why.empty()) return refuse(connection, page, why, parsed.request);
    page.refusals = 0;
}

void Hub::set_speed(double x, double now) {
    watched_->set_speed(x, now);
    for (auto& [c, p] : pages_)
        if (!p.closing) send(c, {{"t", "speed"}, {"x", x}});
}

// Needs watched_ and take_over_ set. The speed goes back to 1 before the pointer to it is dropped;
// with watched_ null, pages opened later can get control again.
void Hub::take_over(int connection, double now) {
    take_over_();
    watched_->set_speed(1, now);
    watched_ = nullptr;
    replay_ = nullptr;
    take_over_ = nullptr;
    for (auto& [c, p] : pages_) {
        p.control = c == connection;
        if (!p.closing) send(c, {{"t", "takeover"}, {"f", rt_->frame_count()}, {"role", p.control ? "control" : "watch"}});
    }
}

// Returns false when an open page was still busy and missed this frame.
bool Hub::after_frame() {
    for (LiveInput::Answer& a : input_.take_answers()) {
        if (a.message["t"] != "error") a.message["f"] = rt_->frame_count();
        if (auto it = pages_.find(a.connection); it != pages_.end()) answer(a.connection, it->second, a.message);
    }
    bool all_shown = true;
    for (auto& [connection, page] : pages_) {
        if (page.closing) continue;
        // Nothing is lost for a skipped page: its mirror is left untouched, so the next update
        // covers the gap, and its queued sounds and URLs wait.
        if (!transport_.idle(connection)) {
            all_shown = false;
            continue;
        }
        json u = std::exchange(page.snapshot_due, false) ? page.mirror.snapshot(*rt_) : page.mirror.update(*rt_);
        // A snapshot carries no events; they stay queued for the update after it.
        if (u["t"] == "u") {
            for (json& s : page.sounds) u["sound"].push_back(std::move(s));
            for (std::string& a : page.urls) u["url"].push_back(std::move(a));
            page.sounds.clear();
            page.urls.clear();
        }
        send(connection, with_ghosts(page, std::move(u)));
        for (const json& d : page.debug.due(*rt_)) send(connection, d);
        if (auto inspected = page.inspection.due(*rt_)) send(connection, *inspected);
    }
    return all_shown;
}

json Hub::with_ghosts(Page& page, json message) {
    const ForkRun* fork = replay_ ? replay_->forked() : nullptr;
    if (!fork) return message;
    // A page starts afresh from a snapshot, so the ghosts it was told of must be sent again.
    if (message["t"] == "snapshot") page.ghosts.reset();
    page.ghosts.add_to(message, *fork, rt_->frame_count());
    return message;
}

void Hub::notice(const std::string& text) {
    // Kept as well as sent, so that opened() can repeat it to later pages.
    notices_.push_back(text);
    for (auto& [connection, page] : pages_)
        if (!page.closing) send(connection, {{"t", "notice"}, {"msg", text}});
}

void Hub::bye() {
    for (auto& [connection, page] : pages_) send(connection, {{"t", "bye"}});
}

void Hub::sound(GameObject* source, const std::string& clip, const glm::vec3& position, float volume, bool loop) {
    json s = {{"id", source ? id_of(*source) : 0}, {"clip", clip}, {"pos", vec_json(position)}, {"vol", round3(volume)}, {"loop", loop}};
    for (auto& [c, page] : pages_) {
        // Makes room first, so a page that stays busy holds at most max_events sounds and loses
        // the oldest.
        if (page.sounds.size() == max_events) page.sounds.pop_front();
        page.sounds.push_back(s);
    }
}

void Hub::url(const std::string& address) {
    for (auto& [c, page] : pages_) {
        if (page.urls.size() == max_events) page.urls.pop_front();
        page.urls.push_back(address);
    }
}

}  // namespace engine::live
