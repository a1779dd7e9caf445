// Missions 2 and 3: the boy and the person hanging on a wall are lifted and carried to safety.
#include "missions/RescueController.h"

#include "engine/object.h"
#include "missions/rescue/cutscene_steps.h"

using namespace missions::cutscene;
using namespace missions::rescue_props;

// The last step of the boy and wall rescues: the person is carried, the way to safety shown.
void RescueController::end_carry_cutscene(Props props) const {
    set(props, carry::HelpMarker, false);
    set(props, carry::Lift, false);
    show(SmoothCamera, "SmoothCamera", false);
    set(props, carry::SafeSpot, true);
    arrow(at(props, carry::SafeSpot));
    end_cutscene();
}

// The hero lifts the person in one animation, slowed down at the moment of the grip, then
// carries them while the camera shows the way to safety.
engine::Task RescueController::pick_up_and_carry(Props props, CarryCutscene cutscene) {
    begin_cutscene();
    co_await wait(0.1);
    show(Player, "Player", false);
    if (cutscene.controls_off_first) input(false);
    set(props, carry::Lift, true);
    fire_trigger(at(props, carry::Lift), cutscene.lift_trigger);
    show(SmoothCamera, "SmoothCamera", true);
    camera(at(props, carry::PickUpView), 5, 1);
    if (!cutscene.controls_off_first) input(false);
    co_await wait(cutscene.grip_after);
    time_scale(0.2f);
    co_await wait(cutscene.grip_for);
    time_scale(0.7f);
    if (cutscene.hand_over_after > 0.0) co_await wait(cutscene.hand_over_after);
    set(props, carry::Person, false);
    set(props, carry::Onlookers, true);
    show(Player, "Player", true);
    set(props, carry::CarriedPerson, true);
    carry(true);
    co_await wait(1);
    time_scale(1.0f);
    camera(at(props, carry::WayToSafetyView), 10, 5);
    co_await wait(2);
    end_carry_cutscene(props);
}
