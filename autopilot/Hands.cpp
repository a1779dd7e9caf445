/*
 * Turns wished taps and stick moves into game input and records what is given as scenario steps.
 * When the profile sets no limits that apply, tap() and stick() act at once through press() and
 * set_stick(). Otherwise they queue the wish with a due time, and update() must run every frame to
 * carry it out.
 */
#include "autopilot/Hands.h"

#include <algorithm>
#include <cmath>

#include "engine/ui.h"
#include "runtime/runtime.h"

namespace autopilot {

Hands::Hands(engine::Runtime& rt, Eyes& eyes, const Profile& profile, uint64_t seed)
    : rt_(rt), eyes_(eyes), profile_(profile), rng_(seed ^ 0x9e3779b97f4a7c15ull) {}

float Hands::noise(float spread) {
    if (spread <= 0) return 0;
    return std::normal_distribution<float>(0.0f, spread)(rng_);
}

double Hands::reaction() {
    if (profile_.reaction <= 0) return 0;
    const double r = profile_.reaction + noise(static_cast<float>(profile_.reaction_spread));
    // The floor keeps a low sample from going near or below zero: a mean of 0.25 s never drops
    // under 0.1 s.
    return std::max(r, profile_.reaction * 0.4);  // nobody reacts before seeing
}

void Hands::press(const SeenButton& b) {
    steps_.push_back(engine::ScenarioStep::tap_path(rt_.real_time(), b.path));
    b.button->tap();
    // The tap may have changed the screen within this frame, so the cached look is dropped.
    eyes_.look_again();
}

void Hands::set_stick(glm::vec2 v) {
    v = glm::round(v * 100.0f) / 100.0f;  // a thumb is not more precise, and the record stays short
    if (v == stick_) return;
    stick_ = v;
    steps_.push_back(engine::ScenarioStep::stick(rt_.real_time(), v));
    // The game gets the input by applying the recorded step itself, so record and run hold the
    // same rounded value.
    steps_.back().apply(rt_);
}

nlohmann::json Hands::steps() const {
    nlohmann::json out = nlohmann::json::array();
    for (const engine::ScenarioStep& s : steps_) out.push_back(s.to_json());
    return out;
}

void Hands::tap(const SeenButton& b) {
    if (profile_.reaction <= 0 && profile_.taps_per_second <= 0) return press(b);
    for (const PendingTap& t : taps_)
        if (t.path == b.path) return;  // already on its way
    // Only the path is kept, not the button pointer, because the button may be gone by the time
    // the tap is due.
    taps_.push_back({rt_.real_time() + reaction(), b.path});
}

void Hands::stick(glm::vec2 v) {
    if (profile_.reaction <= 0 && profile_.stick_ramp <= 0 && profile_.stick_noise <= 0) return set_stick(v);
    if (glm::length(v) > 1e-3f) {
        // Turns the stick by a random angle and keeps its length; a release has no heading to
        // disturb.
        const float a = noise(profile_.stick_noise), c = std::cos(a), s = std::sin(a);
        v = {c * v.x - s * v.y, s * v.x + c * v.y};
    }
    if (!sticks_.empty() && glm::distance(sticks_.back().v, v) < 0.05f) return;
    sticks_.push_back({rt_.real_time() + reaction(), v});
}

void Hands::update() {
    const double now = rt_.real_time();
    const double dt = now - last_update_;
    last_update_ = now;
    // Taps leave in the order they were queued: one with a shorter reaction still waits behind the
    // front.
    while (!taps_.empty() && taps_.front().due <= now) {
        const std::string path = taps_.front().path;
        taps_.pop_front();
        // A tap faster than the cap is missed; a button gone from the screen meanwhile is not hit.
        if (profile_.taps_per_second > 0 && now - last_tap_ < 1.0 / profile_.taps_per_second) continue;
        if (auto b = eyes_.button_at(path)) {
            last_tap_ = now;
            press(*b);
        }
    }
    bool aimed = false;
    while (!sticks_.empty() && sticks_.front().due <= now) {
        aim_ = sticks_.front().v;
        sticks_.pop_front();
        aimed = true;
    }
    if (profile_.stick_ramp <= 0) {
        if (aimed) set_stick(aim_);
        return;
    }
    const glm::vec2 to = aim_ - stick_;
    const float step = profile_.stick_ramp * static_cast<float>(dt);
    // The last step lands exactly on the aim, which prevents overshoot and never normalizes a zero
    // vector. At a ramp of 4 and a 0.05 s frame the stick travels 0.2.
    set_stick(glm::length(to) <= step ? aim_ : stick_ + glm::normalize(to) * step);
}

}  // namespace autopilot
