#pragma once
// Flight mode of the third-person controller: the "Fly" button toggles it; while flying the
// body has no gravity, holds its height and moves horizontally with the input.
#include <string>

#include "engine/registry.h"
#include "kits/MovementMode.h"

class FlightMovement : public MovementMode {
public:
    float flySpeed = 4.0f;                   // world units per second at full stick
    std::string flyParameter = "flymode";   // animator bool that follows the flight

    bool flying() const { return flying_; }
    void mode_update() override;
    void mode_fixed_update() override;

    static void reflect(engine::TypeBuilder<FlightMovement>& t) {
        t.field("flySpeed", &FlightMovement::flySpeed).field("flyParameter", &FlightMovement::flyParameter);
    }

protected:
    // Whether this frame toggles flight: the "Fly" input button went down.
    virtual bool wants_toggle();
    void toggle();

private:
    bool flying_ = false;
};
