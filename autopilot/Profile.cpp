#include "autopilot/Profile.h"

namespace autopilot {

Profile Profile::expert() { return {}; }

Profile Profile::human() {
    Profile p;
    p.name = "human";
    p.reaction = 0.25;
    p.reaction_spread = 0.06;
    p.taps_per_second = 5;
    p.stick_noise = 0.15f;
    p.aim_noise = 0.4f;
    p.stick_ramp = 4.0f;  // a quarter of a second from centre to the rim
    p.view_distance = 25.0f;
    p.view_cos = 0.5f;    // 120 degrees across
    return p;
}

std::optional<Profile> Profile::named(std::string_view name) {
    if (name == "expert") return expert();
    if (name == "human") return human();
    return std::nullopt;
}

}  // namespace autopilot
