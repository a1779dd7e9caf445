/*
 * Turns a scenario's text or JSON into a checked Scenario, then feeds its steps to the running
 * game as real time passes. Control goes from load through read_file and parse_text to parse,
 * which hands nested objects to the helpers above it and each step to ScenarioStep::read; the
 * first bad value ends the parse with an error naming its place. parse leaves the steps in time
 * order, and ScenarioInput depends on that: it keeps its own copy and walks it with one index that
 * only moves forward. The frame limit is a separate check, which parse does not make.
 */
#include "runtime/scenario.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

#include "runtime/content/content.h"
#include "runtime/content/reading.h"
#include "runtime/regular_file.h"

using nlohmann::json;

namespace engine {
namespace {

// The run counts until * fps frames in an int64_t; at the highest rate, 1000 fps, this stays far
// inside it.
constexpr double max_until_seconds = 1e15;
// A recording of a whole game's play is some megabytes; a scenario file is never near this.
constexpr std::size_t max_file_size = 64u << 20;
// Counts a file may hold. Saved keys are written one by one before the first frame; a call of a
// game operation may start anything the game does, so a run of more than this many is no test
// of the game but of the machine's patience.
constexpr std::size_t max_steps = 1000000;
constexpr std::size_t max_calls = 10000;
constexpr std::size_t max_prefs = 10000;

// Only whole numbers and strings can be saved: 3 is taken, while 3.0, true and null are refused.
void read_prefs(Scenario& s, const json& v, const Where& at) {
    if (!v.is_object()) at.fail("expected an object of saved keys");
    if (v.size() > max_prefs)
        at.fail(std::to_string(v.size()) + " saved keys, more than the " + std::to_string(max_prefs) + " a scenario may set");
    for (auto& [k, pv] : v.items()) {
        if (pv.is_number_integer()) {
            // A JSON integer can be wider than an int, so 3000000000 is refused here instead of
            // being cut down to some other number.
            const auto n = reading::int_from_json(pv);
            if (!n) at[k].fail(std::string("expected an int in ") + reading::int_range + " or a string");
            s.prefs[k] = *n;
        } else if (pv.is_string()) {
            s.prefs[k] = pv.get<std::string>();
        } else {
            at[k].fail("expected an int or a string");
        }
    }
}

void read_device(DeviceProfile& device, const json& v, const Where& at) {
    if (!v.is_object()) at.fail("expected a device object");
    for (auto& [k, dv] : v.items()) {
        // Each test joins the key with the type it needs, so a known key with a wrong value, such
        // as a negative latency, falls through to the last branch. That is why the message there
        // covers both cases.
        if (k == "platform" && dv.is_string()) device.platform = dv.get<std::string>();
        else if (k == "network" && dv.is_boolean()) device.network = dv.get<bool>();
        else if (k == "package" && dv.is_string()) device.package = dv.get<std::string>();
        else if (k == "latency" && dv.is_number() && dv.get<double>() >= 0) device.http_latency = dv.get<double>();
        else if (k == "installed" && dv.is_array()) {
            for (auto& p : dv) {
                if (!p.is_string()) at[k].fail("expected package names");
                device.installed.push_back(p.get<std::string>());
            }
        } else {
            at[k].fail("unknown or mistyped device setting '" + k + "'");
        }
    }
}

// Values stay text: a numeric setting has to be written in quotes.
void read_settings(Scenario& s, const json& v, const Where& at) {
    if (!v.is_object()) at.fail("expected an object of build settings");
    for (auto& [k, sv] : v.items()) {
        if (!sv.is_string()) at[k].fail("expected a string");
        s.settings[k] = sv.get<std::string>();
    }
}

}  // namespace

std::string Scenario::read_file(const std::string& path) {
    FileBytes file = read_regular_file(path, max_file_size);
    if (!file.bytes) Where(path).fail("cannot read the scenario file: " + file.error);
    return *std::move(file.bytes);
}

Scenario Scenario::load(const std::string& path) { return parse_text(read_file(path), path); }

void Scenario::check_length(std::int64_t max_frames) const {
    // Part of a frame counts as a whole one: 0.01 seconds at 60 fps is 0.6, so 1 frame. The
    // comparison stays in double, so a huge run is refused before anything is converted to an
    // integer.
    const double frames = std::ceil(until * fps);
    if (frames <= static_cast<double>(max_frames)) return;
    std::ostringstream say;
    // std::fixed comes after the seconds and the rate, so it shapes the frame count alone: 1e18
    // frames are printed digit by digit, not as 1e+18.
    say << "a run of " << until << " seconds at " << fps << " fps is " << std::fixed << std::setprecision(0) << frames
        << " frames, more than the limit of " << max_frames << " (--max-frames)";
    Where(file)["until"].fail(say.str());
}

Scenario Scenario::parse_text(const std::string& text, const std::string& file) {
    json j;
    try {
        j = reading::parse_json_text(text);
    } catch (const reading::JsonTextError& e) {
        // A scenario names the byte of a parse error, where content files name the line and column.
        throw ContentError(file, "byte " + std::to_string(e.byte), e.what);
    }
    return parse(j, file);
}

// Keys that are absent keep the defaults of the struct, so an empty object is a valid scenario.
Scenario Scenario::parse(const json& j, const std::string& file) {
    Scenario s;
    s.file = file;
    const Where doc(file);
    if (!j.is_object()) doc.fail("expected a scenario object");
    // A json object iterates in key order, not file order: with both "fps" and "until" wrong,
    // "fps" is the one reported.
    for (auto& [k, v] : j.items()) {
        const Where at = doc[k];
        if (k == "scene") {
            // The value is kept as JSON, so whoever reads it can still tell a name from an index.
            if (!v.is_string() && !reading::int_from_json(v)) at.fail("expected a scene name or build index");
            s.scene = v;
        } else if (k == "mission") {
            if (!v.is_number_integer()) at.fail("expected an integer mission index");
            const auto mission = reading::int_from_json(v);
            if (!mission) at.fail(std::string("expected an integer mission index in ") + reading::int_range);
            s.mission = *mission;
        } else if (k == "prefs") {
            read_prefs(s, v, at);
        } else if (k == "seed") {
            // Parsed text gives non-negative integers the unsigned kind. A json built in code from
            // a plain int has the signed kind and does not pass.
            if (!v.is_number_unsigned()) at.fail("expected a non-negative integer");
            s.seed = v.get<uint64_t>();
        } else if (k == "fps") {
            const auto fps = reading::int_from_json(v);
            if (!fps || *fps < 1 || *fps > 1000) at.fail("expected frames per second, 1..1000");
            s.fps = *fps;
        } else if (k == "until") {
            // Written as !(x >= 0) so that NaN fails as well as negatives; zero passes.
            if (!v.is_number() || !(v.get<double>() >= 0) || !std::isfinite(v.get<double>()))
                at.fail("expected the real seconds to run");
            if (v.get<double>() > max_until_seconds) at.fail("expected the real seconds to run, at most 1e15");
            s.until = v.get<double>();
        } else if (k == "device") {
            read_device(s.device, v, at);
        } else if (k == "promo_server") {
            if (!v.is_boolean()) at.fail("expected true or false");
            s.promo_server = v.get<bool>();
        } else if (k == "settings") {
            read_settings(s, v, at);
        } else if (k == "steps") {
            if (!v.is_array()) at.fail("expected an array of steps");
            if (v.size() > max_steps)
                at.fail(std::to_string(v.size()) + " steps, more than the " + std::to_string(max_steps) + " a scenario may hold");
            std::size_t calls = 0;
            for (size_t i = 0; i < v.size(); ++i) {
                // at[i] is the place in the file, taken before the sort below, so messages still
                // point at the step as it was written.
                s.steps.push_back(ScenarioStep::read(v[i], at[i]));
                // The count goes up only for call steps, because && stops at any other kind.
                if (s.steps.back().kind == ScenarioStep::Kind::Call && ++calls > max_calls)
                    at[i].fail("more than " + std::to_string(max_calls) + " calls of game operations in one scenario");
            }
        } else {
            at.fail("unknown scenario key '" + k + "'");
        }
    }
    // The sort must be stable: steps at 2, 1, 2 run as 1, then the two at 2 in the order the file
    // gives them.
    std::stable_sort(s.steps.begin(), s.steps.end(), [](auto& a, auto& b) { return a.at < b.at; });
    return s;
}

void ScenarioInput::deliver(Runtime& rt) {
    while (next_ < steps_.size() && steps_[next_].at <= rt.real_time() + 1e-9) steps_[next_++].apply(rt);
    if (player_) player_->deliver(rt);
}

}  // namespace engine
