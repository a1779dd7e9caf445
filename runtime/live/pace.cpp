/*
 * Decides from the times its caller passes in when a frame runs and when pages get an update.
 * take_frame marks a frame as unshown, and update_due clears that mark.
 */
#include "runtime/live/pace.h"

#include <algorithm>
#include <utility>

namespace engine::live {

Pace::Pace(int fps, double now) : period_(1.0 / fps), due_(now + period_) {}

void Pace::set_speed(double x, double now) {
    speed_ = x;
    step_ = false;
    if (x > 0) due_ = now + period_ / x;
}

bool Pace::step() {
    if (speed_ > 0) return false;
    step_ = true;
    return true;
}

bool Pace::take_frame(double now) {
    if (speed_ == 0) {
        unshown_ = unshown_ || step_;
        return std::exchange(step_, false);
    }
    if (now < due_) return false;
    // At 50 fps and speed 2, a frame due at 1.00 and taken at 1.003 sets 1.01; taken at 1.5 it
    // sets 1.5.
    due_ = std::max(due_ + period_ / speed_, now);
    unshown_ = true;
    return true;
}

bool Pace::update_due(double now) {
    if (!unshown_ || (speed_ > 1 && now < next_update_)) return false;
    next_update_ = now + period_;
    unshown_ = false;
    return true;
}

double Pace::next_look(double now) const {
    if (speed_ > 0) return due_;
    return step_ ? now : now + period_;
}

}  // namespace engine::live
