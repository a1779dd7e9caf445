#pragma once
// The hero's flight: the controller's flight mode with this game's fly button, which lifts the
// hero for 2 s, toggles flight on the next frame and drains the stamina bar while held.
#include "engine/registry.h"
#include "kits/FlightMovement.h"

class HeroFlight : public FlightMovement {
public:
    bool flybtn = false;     // the fly button asks the next frame to toggle flight
    bool goupcheck = false;  // lifting the hero by 1 unit per second of game time

    void mode_update() override;

    void flybtndown();
    void flybtnup();
    void goingupstop();

    static void reflect(engine::TypeBuilder<HeroFlight>& t) {
        t.base<FlightMovement>()
            .field("flybtn", &HeroFlight::flybtn)
            .field("goupcheck", &HeroFlight::goupcheck)
            .op("flybtndown", &HeroFlight::flybtndown)
            .op("flybtnup", &HeroFlight::flybtnup)
            .op("goingupstop", &HeroFlight::goingupstop);
    }

protected:
    bool wants_toggle() override;
};
