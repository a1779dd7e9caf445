// Mission 6: a person lying in the street is picked up and carried to the safe spot.
#include "missions/RescueController.h"

#include "engine/transform.h"
#include "missions/rescue/cutscene_steps.h"

using namespace missions::cutscene;
using namespace missions::rescue_props;

engine::Task RescueController::intro_lying_person() {
    using namespace lying_person;
    // The person and the zone come on only after this pause, so the arrow has its target from 2.5
    // s on.
    co_await wait(2.5);
    show(SmoothCamera, "SmoothCamera", true);
    set(PersonZone, true);
    set(LyingPerson, true);
    arrow(at(PersonZone));
    camera(at(IntroView), 10, 5);
    co_await wait(4);
    show(SmoothCamera, "SmoothCamera", false);
}

engine::Task RescueController::pick_up_from_ground() {
    using namespace lying_person;
    show(SmoothCamera, "SmoothCamera", true);
    camera(at(PickUpView), 10, 5);
    begin_cutscene();
    input(false);
    co_await wait(1);
    place_hero_at(at(PickUpSpot), true);
    // Unlike the other pick-ups, the hero stays visible and plays the lift himself, so he is first
    // moved and turned to the prepared spot.
    fire_trigger(Player.get(), "rescue");
    co_await wait(2);
    if (engine::GameObject* person = at(LyingPerson)) {
        if (engine::GameObject* grip = at(Grip)) {
            // Parenting comes first because the local position and rotation set next count from
            // the new parent. If either prop is missing, the person stays put and the sequence
            // goes on.
            person->transform().set_parent(&grip->transform());
            person->transform().set_local_position(grip->transform().local_position());
            person->transform().set_local_rotation(grip->transform().local_rotation());
        }
    }
    co_await wait(1);
    set(LyingPerson, false);
    set(CarriedPerson, true);
    carry(true);
    set(PersonZone, false);
    set(SafeSpot, true);
    arrow(at(SafeSpot));
    show(UIcanvas, "UIcanvas", true);
    show(SmoothCamera, "SmoothCamera", false);
    // The same restoration as end_cutscene(), except for the joystick reset.
    input(true);
}
