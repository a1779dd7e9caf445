/*
 * Queues what the pages send until the frame's input stage, applies it to the game and records it
 * as scenario steps. The hub checks a message and pushes it; deliver then empties the queue in
 * arrival order through apply, which appends to steps_, tracks open holds in held_ and leaves
 * replies in answers_. Afterwards steps and recording turn the stored frames into seconds and
 * write the run as JSON.
 */
#include "runtime/live/live_input.h"

#include "engine/ui.h"
#include "runtime/input_state.h"
#include "runtime/live/ids.h"
#include "runtime/ui_hit.h"

namespace engine::live {

// An empty result accepts the message. This early check lets the page be told why its tap is
// refused; apply repeats the lookup, because the object can be destroyed while the tap waits.
std::string check_target(const Message& m) {
    if (m.kind != Message::Kind::Tap || m.point) return {};  // a point is hit-tested when applied
    auto* obj = dynamic_cast<GameObject*>(object_of(m.id));
    if (!obj) return "unknown id " + std::to_string(m.id);
    if (!obj->get_component<Button>()) return "id " + std::to_string(m.id) + " (" + obj->path() + ") is no button";
    return {};
}

// On false nothing was stored, and the hub turns it into a refusal. The connection is kept with
// the message so a later answer reaches its sender.
bool LiveInput::push(int connection, const Message& m) {
    if (queue_.size() >= max_queued) return false;
    queue_.push_back({connection, m});
    return true;
}

void LiveInput::deliver(Runtime& rt) {
    while (!queue_.empty()) {
        Queued q = std::move(queue_.front());
        queue_.pop_front();
        apply(rt, q.connection, q.message);
    }
    // The pages' messages are applied before player_ adds its own inputs to the same frame.
    if (player_) player_->deliver(rt);
}

// Each recorded step is stored beside the frame it was applied in. Its final `at` and `hold` are
// not settled here: steps() computes them from the frames.
void LiveInput::apply(Runtime& rt, int connection, const Message& m) {
    const int64_t frame = rt.frame_count();
    InputState& in = rt.input_state();
    switch (m.kind) {
        case Message::Kind::Tap: {
            if (m.point) {
                // Recorded as given, so a replay hit-tests the same point in the same frame; a tap
                // that reaches no button changes nothing and is left out.
                if (UiPointer::tap_at(rt, *m.point, m.screen))
                    steps_.push_back({frame, ScenarioStep::tap_point(0, *m.point, m.screen)});
                return;
            }
            // Checked when it arrived; the object may have gone since.
            auto* obj = dynamic_cast<GameObject*>(object_of(m.id));
            Button* b = obj ? obj->get_component<Button>() : nullptr;
            if (!b || UiPointer::cover(*b)) return;  // what covers it takes the tap, and nothing happens
            // The path is read before the tap runs, while the object is known to exist.
            steps_.push_back({frame, ScenarioStep::tap_path(0, obj->path())});
            b->tap();  // an inactive or non-interactable button does nothing
            return;
        }
        case Message::Kind::Stick: {
            // Only a change of the stick is recorded, so a page repeating the same position adds
            // no steps.
            if (m.stick == in.joystick) return;
            ScenarioStep step = ScenarioStep::stick(0, m.stick);
            // Applied before the move below, which empties the step.
            step.apply(rt);
            steps_.push_back({frame, std::move(step)});
            return;
        }
        case Message::Kind::Key:
        case Message::Kind::Button: {
            const bool key = m.kind == Message::Kind::Key;
            const std::string name = key ? key_name(m.key) : m.button;
            // The prefix keeps a key and a button of the same name as two separate holds.
            const std::string slot = (key ? "key:" : "button:") + name;
            auto open = held_.find(slot);
            if (m.down) {
                if (open != held_.end()) return;  // already held
                // The index of the step about to be pushed, so this must come first: with three
                // steps stored, the slot gets 3 and the press lands at steps_[3]. An index stays
                // right as steps_ grows.
                held_[slot] = steps_.size();
                steps_.push_back({frame, key ? ScenarioStep::press_key(0, m.key, 0) : ScenarioStep::press_button(0, name, 0)});
                if (key) in.hold(m.key);
                else in.hold_button(name);
            } else {
                if (open == held_.end()) return;
                // A release adds no step of its own; it closes the press recorded earlier. Until
                // then `until` is negative, which steps() reads as still held.
                steps_[open->second].until = frame;
                held_.erase(open);
                if (key) in.release(m.key, frame);
                else in.release_button(name, frame);
            }
            return;
        }
        // Waiting in the queue with the inputs, a ping is answered only after those sent before it
        // were applied.
        case Message::Kind::Ping: answers_.push_back({connection, {{"t", "pong"}, {"n", m.n}}}); return;
        case Message::Kind::Set: {
            // Checked when it arrived; the object may have gone since. It is changed by its path, as
            // the recording's step changes it.
            auto* obj = dynamic_cast<GameObject*>(object_of(m.edit.id));
            ScenarioStep step;
            // The order matters: the path is read only from an object that exists, and set_target
            // runs only on a step that set built without an error text.
            if (!obj || !ScenarioStep::set(0, obj->path(), m.edit.component, m.edit.index, m.edit.field, m.edit.value, step).empty() ||
                !step.set_target(rt)) {
                answers_.push_back(
                    {connection, {{"t", "error"}, {"of", "set"}, {"id", m.edit.id}, {"msg", "id " + std::to_string(m.edit.id) + " is gone"}}});
                return;
            }
            step.apply(rt);
            steps_.push_back({frame, std::move(step)});
            answers_.push_back({connection, {{"t", "set"}, {"ok", true}}});
            return;
        }
        case Message::Kind::Speed:
        case Message::Kind::Step:
        case Message::Kind::Seek:
        case Message::Kind::TakeOver:
        case Message::Kind::Log:
        case Message::Kind::Inspect:
        case Message::Kind::Debug:
        case Message::Kind::Fork:
        case Message::Kind::Save: return;  // the hub's, never queued
    }
}

// Works on copies, so it can be called while keys are still down; those count as held until
// end_frame. At 60 fps, a key pressed at frame 120 and released at 150 gives `at` 2.0 and `hold`
// 0.5.
nlohmann::json LiveInput::steps(int64_t end_frame, int fps) const {
    nlohmann::json out = nlohmann::json::array();
    for (const Step& s : steps_) {
        ScenarioStep step = s.step;
        // Without the cast, frame 90 at 60 fps would divide as integers and give 1 instead of 1.5.
        step.at = static_cast<double>(s.frame) / fps;
        if (step.kind == ScenarioStep::Kind::Key || step.kind == ScenarioStep::Kind::Button) {
            // Let go in the frame of the press, it goes up at the next one, as a one-frame hold does.
            const int64_t frames = std::max<int64_t>(1, (s.until < 0 ? end_frame : s.until) - s.frame);
            step.hold = static_cast<double>(frames) / fps;
        }
        out.push_back(step.to_json());
    }
    return out;
}

// Both arrays must already be ordered by `at`. On equal times `first` wins: times 1, 3 merged with
// 1, 2 give 1 (first), 1 (second), 2, 3.
nlohmann::json merged_steps(const nlohmann::json& first, const nlohmann::json& second) {
    nlohmann::json out = nlohmann::json::array();
    size_t i = 0, j = 0;
    while (i < first.size() || j < second.size()) {
        // The size tests come before the element reads, so neither array is read past its end once
        // it runs out.
        const bool take_first = j == second.size() || (i < first.size() && first[i]["at"].get<double>() <= second[j]["at"].get<double>());
        out.push_back(take_first ? first[i++] : second[j++]);
    }
    return out;
}

nlohmann::json recording(const RecordingStart& start, const LiveInput& input, int64_t end_frame) {
    nlohmann::json rec = {{"scene", start.scene}, {"seed", start.seed}, {"fps", start.fps}, {"prefs", start.prefs}};
    if (start.mission) rec["mission"] = *start.mission;
    if (start.promo_server) rec["promo_server"] = true;
    rec["until"] = static_cast<double>(end_frame) / start.fps;
    // The same end_frame sets `until` and closes open holds, so a key still down lasts to the
    // recording's end. Live steps go before start.steps at equal times.
    rec["steps"] = merged_steps(input.steps(end_frame, start.fps), start.steps);
    return rec;
}

}  // namespace engine::live
