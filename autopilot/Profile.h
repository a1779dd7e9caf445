#pragma once
// How the autopilot's player plays: the expert reacts at once and sees every character on the
// level; the human-like player waits a reaction time between seeing and acting, taps no faster
// than a thumb can, moves the stick with a ramp and some noise, aims roughly, and sees only what
// the camera shows. The gap between their win rates is the difficulty a person meets.
#include <optional>
#include <string>
#include <string_view>

namespace autopilot {

struct Profile {
    std::string name = "expert";
    double reaction = 0;         // mean seconds between seeing and acting
    double reaction_spread = 0;  // their standard deviation
    double taps_per_second = 0;  // 0: no cap
    float stick_noise = 0;       // standard deviation of the stick's heading, radians
    float aim_noise = 0;         // standard deviation of where a target is seen, metres
    float stick_ramp = 0;        // stick travel per second; 0: the stick jumps
    float view_distance = 0;     // characters farther than this are not seen; 0: all are
    float view_cos = -1;         // cosine of half the camera's field of view on the ground

    static Profile expert();
    static Profile human();
    // "expert" or "human"; nullopt for any other name.
    static std::optional<Profile> named(std::string_view name);
};

}  // namespace autopilot
