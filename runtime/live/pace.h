#pragma once
// When the frames of a served game run on the wall clock: at the game's rate times a speed the
// pages set (0 pauses, with one-frame steps). Only the wall clock moves; the game's own time per
// frame stays the same, so a run is the same at every speed. Times are seconds on a steady clock.
namespace engine::live {

class Pace {
public:
    Pace(int fps, double now);

    double speed() const { return speed_; }
    // The next frame is due a frame (at the new speed) after now.
    void set_speed(double x, double now);
    // One frame at the next look while paused; false when not paused.
    bool step();

    // No frame runs until the next look after `now` (nobody plays): when play comes back, the next
    // frame is a frame's time away instead of a backlog.
    void hold(double now) { due_ = now + period_ / (speed_ > 0 ? speed_ : 1); }
    // Whether a frame runs at `now`; when it does, the schedule moves on. A late frame moves the
    // schedule to now instead of leaving a backlog to run in a burst.
    bool take_frame(double now);
    // Whether the pages get an update of the frames run since the last: after every frame up to
    // the game's rate, at most once per frame of the game's rate on the wall clock above it, and
    // at once when the run pauses with frames not yet shown.
    bool update_due(double now);
    // A page was busy at the last update: the frames run stay to be shown.
    void unshown() { unshown_ = true; }
    // When to look again: the next frame, or a frame's time while paused.
    double next_look(double now) const;

private:
    double period_;
    double speed_ = 1;
    double due_;
    bool step_ = false;
    double next_update_ = 0;
    bool unshown_ = false;  // frames run since the last update
};

}  // namespace engine::live
