// Mission 1: four people trapped in a burning building. The hero rushes in twice, sprays the
// fire out from outside, and carries the last person to the ambulance.
#include "missions/RescueController.h"

#include "engine/animation.h"
#include "missions/rescue/cutscene_steps.h"
#include "world/Firechecker.h"

using namespace missions::cutscene;
using namespace missions::rescue_props;

// Runs on the second arrival in mission 1. It undoes the carrying that put_fire_out() set up and
// points the hero back at the entrance for the second pick-up.
void RescueController::next_person() {
    set(fire::CarriedPerson, false);
    set(fire::CarryMessage, false);
    set(fire::Entrance, true);
    arrow(at(fire::Entrance));
    carry(false);
    show(personmsg, "personmsg", true);
    // The string is the operation name listed in reflect(); keep the two alike when renaming.
    invoke("off_personmsg", 5.0f);
}

void RescueController::startsprayanim() {
    // isfire is false while a spray is running, so presses during those 5 s are ignored.
    if (!Firechecker::Firecheck || !isfire) return;
    // Three sprays raise the count from 0 to 3; the fourth accepted press lands here and puts the
    // fire out without another spray.
    if (totalfirecount == 3) {
        put_fire_out();
        return;
    }
    isfire = false;
    fire_trigger(Player.get(), "Paint");
    set(fire::SpraySound, true);
    set(fire::WaterJet, true);
    invoke("sprayagain", 5.0f);
    totalfirecount += 1;
}

void RescueController::put_fire_out() {
    set(fire::Fire, false);
    set(fire::Ambulance, true);
    arrow(at(fire::Ambulance));
    // The idle flags go to all four people, although only the first two are hidden below; the
    // other two wait for the second pick-up.
    for (fire::Prop person : {fire::TrappedPerson1, fire::TrappedPerson2, fire::TrappedPerson3, fire::TrappedPerson4}) {
        if (auto* a = animator_of(at(person))) {
            a->set_bool("Idle", false);
            a->set_bool("staticidle", true);
        }
    }
    carry(true);
    set(fire::TrappedPerson1, false);
    set(fire::TrappedPerson2, false);
    set(fire::CarryMessage, true);
    set(fire::CarriedPerson, true);
    set(fire::CheeringCrowd, true);
    set(fire::SprayButton, false);
    set(fire::FireZone, false);
}

void RescueController::sprayagain() {
    // Unlocks the spray button's action, 5 s after startsprayanim() locked it.
    isfire = true;
    set(fire::SpraySound, false);
    set(fire::WaterJet, false);
}

void RescueController::off_firemsg() { set(fire::FireMessage, false); }

void RescueController::off_personmsg() { show(personmsg, "personmsg", false); }

// Both pick-ups at the fire. The time scale is left at 0.7 afterwards, as the fire rescue
// was tuned with it.
engine::Task RescueController::pick_up_at_fire(bool first) {
    using namespace fire;
    begin_cutscene();
    co_await wait(0.1);
    show(Player, "Player", false);
    set(HeroRushesIn, true);
    fire_trigger(at(HeroRushesIn), "Fireanim");
    show(SmoothCamera, "SmoothCamera", true);
    camera(at(RushInView), 5, 1);
    input(false);
    co_await wait(2.4);
    // The remaining 2.6 game seconds take about 3.7 s on the clock. If nothing resets the scale,
    // the second pick-up starts at 0.7 as well.
    time_scale(0.7f);
    co_await wait(2.6);
    set(HeroRushesIn, false);
    show(SmoothCamera, "SmoothCamera", false);
    show(Player, "Player", true);
    // Only the position is set, so the hero keeps the heading from before the cutscene. No wait
    // follows, so the prop changes below happen in the same step.
    place_hero_at(at(SprayPosition), false);
    if (first) {
        set(SprayButton, true);
        set(FireMessage, true);
        invoke("off_firemsg", 5.0f);
    }
    arrow(at(SprayPosition));
    end_cutscene();
    if (first) {
        set(TrappedPerson1, false);
        set(TrappedPerson2, false);
        set(CheeringCrowd, false);
        set(FireZone, true);
    } else {
        set(TrappedPerson3, false);
        set(TrappedPerson4, false);
        set(RescuedPerson, true);
        set(CarriedPerson, true);
        set(Ambulance, true);
        // Replaces the spray position set as the arrow's target just above: after the second
        // pick-up the goal is the ambulance.
        arrow(at(Ambulance));
        carry(true);
    }
}
