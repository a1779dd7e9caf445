/*
 * Drives the rescue missions by mission index. The intro task is launched at start, each arrival
 * at a destination goes through updatecontroles, which picks a cutscene, a step or the win from
 * destinpickercount, and update runs the countdown to OnFail. The sequences are coroutines that
 * reach their props through at, set and show, which log a missing entry and let the sequence go
 * on. They share the time scale, the camera object and the hero's input, so what one sequence
 * changes is in force for the next. The fire rescue adds a spray loop, gated by isfire and counted
 * by totalfirecount.
 */
#include "missions/RescueController.h"

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "flow/GameManager.h"
#include "flow/GlobalScripts.h"
#include "hero/HeroController.h"
#include "opponents/TargetPod.h"
#include "world/Firechecker.h"
#include "world/SmoothFollow.h"

using namespace missions::rescue_props;

namespace {

// The same number lasts longer on the clock in slow motion: wait(1.5) at a time scale of 0.5 takes
// 3 real seconds.
engine::Wait wait(double seconds) { return engine::wait_seconds(seconds); }
void time_scale(float s) { engine::time::set_time_scale(s); }

// The object's own animator wins over one below it. A null object gives null, so callers can pass
// an unset prop straight through.
engine::Animator* animator_of(engine::GameObject* object) {
    if (!object) return nullptr;
    if (auto* a = object->get_component<engine::Animator>()) return a;
    return object->get_component_in_children<engine::Animator>(true);
}

}  // namespace

// ---- prop lists and cutscene actions ----

engine::GameObject* RescueController::at(Props props, int i) const {
    // Only the upper end is checked, so i must not be negative. An index past the end and an empty
    // entry are treated alike: both are logged and give null.
    const auto& list = *props.list;
    engine::GameObject* object = i < static_cast<int>(list.size()) ? list[i].get() : nullptr;
    if (!object) engine::log::warn_once("RescueController: " + std::string(props.name) + "[" + std::to_string(i) + "] is not set");
    return object;
}

void RescueController::set(Props props, int i, bool on) const {
    if (engine::GameObject* object = at(props, i)) object->set_active(on);
}

void RescueController::show(const engine::ObjectRef& object, const char* name, bool on) const {
    if (object) object->set_active(on);
    else engine::log::warn_once("RescueController: " + std::string(name) + " is not set");
}

// Changes what the camera follows, not whether it is on; the sequences do that separately with
// show. A null target is passed on to CameraSwitch, not skipped.
void RescueController::camera(engine::GameObject* target, float distance, float height) const {
    auto* follow = SmoothCamera ? SmoothCamera->get_component<SmoothFollow>() : nullptr;
    if (!follow) {
        engine::log::warn_once("RescueController: SmoothCamera has no SmoothFollow");
        return;
    }
    follow->CameraSwitch(target ? &target->transform() : nullptr, distance, height);
}

void RescueController::camera(engine::GameObject* target, float distance, float height, float height_damping,
                              float rotation_damping) const {
    // The switch comes first, so the damping values written below are the ones that stay even if
    // CameraSwitch sets its own.
    camera(target, distance, height);
    if (auto* follow = SmoothCamera ? SmoothCamera->get_component<SmoothFollow>() : nullptr) {
        follow->heightDamping = height_damping;
        follow->rotationDamping = rotation_damping;
    }
}

void RescueController::input(bool on) const {
    auto* controller = Player ? Player->get_component<HeroController>() : nullptr;
    // The hero's flag is an off switch, hence the negation: input(false) sets offjoystickinput to
    // true.
    if (controller) controller->offjoystickinput = !on;
    else engine::log::warn_once("RescueController: Player has no HeroController");
}

void RescueController::joystick_reset() const {
    if (sj) sj->Joystickintialposition();
    else engine::log::warn_once("RescueController: sj is not set");
}

void RescueController::carry(bool on) const {
    if (auto* a = animator_of(Player.get())) a->set_bool("carrystate", on);
    else engine::log::warn_once("RescueController: Player has no animation controller");
}

void RescueController::arrow(engine::GameObject* target) const {
    if (auto* pod = Arrow ? Arrow->get_component<TargetPod>() : nullptr) pod->setarowtarget(target);
    else engine::log::warn_once("RescueController: Arrow has no TargetPod");
}

void RescueController::fire_trigger(engine::GameObject* object, const char* trigger) const {
    // A null object is passed over in silence, because at has already logged a missing prop. Only
    // an object without an animator is reported here.
    if (auto* a = animator_of(object)) a->set_trigger(trigger);
    else if (object) engine::log::warn_once("RescueController: " + object->path() + " has no animation controller for \"" + trigger + "\"");
}

void RescueController::place_hero_at(engine::GameObject* spot, bool with_rotation) const {
    if (!Player || !spot) return;
    // World values are copied, so the spot and the hero may have different parents. Without
    // with_rotation the hero keeps the current facing.
    Player->transform().set_position(spot->transform().position());
    if (with_rotation) Player->transform().set_rotation(spot->transform().rotation());
}

void RescueController::success() const {
    if (GameManager::instance) GameManager::instance->OnSuccess();
    else engine::log::warn_once("RescueController: no GameManager in the scene");
}

// ---- frame and entry points ----

void RescueController::start() {
    destinpickercount = 0;
    // The camera goes off before the intro starts, because the intros switch it on themselves
    // after their first wait.
    show(SmoothCamera, "SmoothCamera", false);
    engine::start_task(*this, showscene());
    totalfirecount = 0;
    // Clears the countdown, so intial_timesetting and starton_failtime have a lasting effect only
    // when called after start.
    time = 0.0f;
    timecheck = false;
    isfire = true;
}

void RescueController::update() {
    if (!timecheck) return;
    time -= engine::time::delta();
    // The cast drops the fraction: 79.4 shows as 79s, and the whole last second shows as 0s.
    if (timecountdown) timecountdown->set_text(std::to_string(static_cast<int>(time)) + "s");
    if (time <= 0.0f) {
        // Cleared before OnFail, so one countdown reports one failure instead of one in each
        // following frame.
        timecheck = false;
        if (GameManager::instance) GameManager::instance->OnFail();
    }
}

void RescueController::intial_timesetting() {
    const int level = GlobalScripts::CurrLevelIndex;
    // Missions outside 1 to 3 return early, which leaves the countdown as it was rather than
    // stopping it.
    if (level < 1 || level > 3) return;
    time = 80.0f;
    timecheck = true;
}

void RescueController::starton_failtime() {
    // Replaces whatever time is left, in any mission, and starts the countdown even if it had
    // stopped.
    time = 10.0f;
    timecheck = true;
}

// Mission 6 plays its pick-up at the first destination and is won at the second, as are the
// boy and wall rescues; otherwise nothing would ever end it.
void RescueController::updatecontroles() {
    // Arriving stops the countdown, and nothing in this method starts it again.
    timecheck = false;
    if (timecountdown) timecountdown->set_text("");
    // The count before this arrival. In mission 1, counts 0 and 2 start the two pick-ups, 1 puts
    // the carried person down and 3 wins; a higher count does nothing more.
    const int c = destinpickercount;
    switch (GlobalScripts::CurrLevelIndex) {
        case 2:
        case 3:
        case 6:
            if (c == 0) engine::start_task(*this, showpickingscene());
            else if (c == 1) success();
            destinpickercount += 1;
            break;
        case 1:
            if (c == 0) engine::start_task(*this, showpickingscene());
            else if (c == 1) next_person();
            else if (c == 2) engine::start_task(*this, showpickingscene1());
            else if (c == 3) success();
            destinpickercount += 1;
            break;
        // The intro of mission 0 already leaves the hero carrying the person, so the first arrival
        // wins.
        case 0: success(); break;
        default: break;
    }
}

void RescueController::next_person() {
    set(fire::CarriedPerson, false);
    set(fire::CarryMessage, false);
    set(fire::Entrance, true);
    // Sends the hero back to the entrance for the second pick-up, which updatecontroles starts at
    // the next arrival, with a count of 2.
    arrow(at(fire::Entrance));
    carry(false);
    show(personmsg, "personmsg", true);
    // The method is named by a string, so renaming off_personmsg means changing it here too.
    invoke("off_personmsg", 5.0f);
}

void RescueController::startsprayanim() {
    // A press does nothing while Firecheck is false or an earlier spray is still running.
    if (!Firechecker::Firecheck || !isfire) return;
    // Tested before the count is raised: the presses at counts 0, 1 and 2 spray, and the fourth
    // accepted press puts the fire out.
    if (totalfirecount == 3) {
        put_fire_out();
        return;
    }
    // Holds off further presses until sprayagain sets the flag again 5 s later, so quick repeated
    // presses count as one spray.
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
    // All four get the waiting pose, though 1 and 2 are switched off just below: 3 and 4 stay in
    // the scene until the second pick-up.
    for (fire::Prop person : {fire::TrappedPerson1, fire::TrappedPerson2, fire::TrappedPerson3, fire::TrappedPerson4}) {
        if (auto* a = animator_of(at(person))) {
            a->set_bool("Idle", false);
            a->set_bool("staticidle", true);
        }
    }
    // The hero now carries someone to the ambulance. The next arrival, after the one that began
    // the fire fight, has a count of 1 and goes to next_person, which ends the carrying.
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
    isfire = true;
    set(fire::SpraySound, false);
    set(fire::WaterJet, false);
}

void RescueController::off_firemsg() { set(fire::FireMessage, false); }

void RescueController::off_personmsg() { show(personmsg, "personmsg", false); }

// ---- intros ----

engine::Task RescueController::showscene() {
    // Not a coroutine itself: it picks one and hands back its task. A mission without an intro
    // gets a task that ends at once, so start can launch the result in every case.
    switch (GlobalScripts::CurrLevelIndex) {
        case 0: return intro_free_fall_catch();
        case 1:
            // The empty Prop only selects the list_of overload for the fire list; its value is not
            // read. Entrance stands last in the list below because the arrow takes the last entry.
            return intro_show_the_way(list_of(fire::Prop{}),
                                      {fire::TrappedPerson1, fire::TrappedPerson2, fire::TrappedPerson3,
                                       fire::TrappedPerson4, fire::Fire, fire::Entrance},
                                      fire::BuildingView);
        case 2: return intro_show_the_way(boy_rescue(), {carry::Person, carry::HelpMarker, carry::Zone}, carry::IntroView);
        case 3: return intro_show_the_way(wall_rescue(), {carry::Person, carry::HelpMarker, carry::Zone}, carry::IntroView);
        case 4: return intro_free_fall_cinematic();
        case 6: return intro_lying_person();
        default: return done_at_once();
    }
}

// The co_return makes this a coroutine, so callers get a real task although there is nothing to
// do.
engine::Task RescueController::done_at_once() { co_return; }

engine::Task RescueController::intro_free_fall_catch() {
    using namespace free_fall_catch;
    show(UIcanvas, "UIcanvas", false);
    joystick_reset();
    for (Prop p : {Ledge, Onlookers, HelpCry, Jumper}) set(p, true);
    set(ParkedVan, false);
    co_await wait(0.1);
    show(Player, "Player", false);
    show(SmoothCamera, "SmoothCamera", true);
    camera(at(LedgeView), 5, 1);
    co_await wait(6);
    set(NewsHelicopter, true);
    if (engine::GameObject* helicopter = at(NewsHelicopter)) helicopter->transform().translate({0.0f, 0.0f, 2.0f * engine::time::delta()});
    co_await wait(1);
    set(HelicopterView, true);
    show(SmoothCamera, "SmoothCamera", false);
    co_await wait(4.5);
    set(NewsHelicopter, false);
    set(LedgeCrumbling, true);
    co_await wait(1);
    set(HelicopterView, false);
    set(StreetView, true);
    set(NewsFlash, true);
    co_await wait(5);
    set(NewsFlash, false);
    set(StreetView, false);
    set(LedgeCrumbling, false);
    set(Gasp, true);
    fire_trigger(at(Jumper), "FreeFall");
    co_await wait(1.5);
    // From here the waits no longer match the clock: 2 at 0.8 takes 2.5 s, 1.5 at 0.5 takes 3 s,
    // and 1.8 at 2.0 takes 0.9 s.
    time_scale(0.8f);
    set(FallingJumper, true);
    set(CatchView, true);
    co_await wait(2);
    time_scale(0.5f);
    co_await wait(1.5);
    set(ParkedVan, false);
    time_scale(2.0f);
    co_await wait(1.8);
    set(FallingJumper, false);
    set(Jumper, false);
    set(CatchView, false);
    set(Ambulance, true);
    show(Player, "Player", true);
    carry(true);
    // The person the hero carries is the street's one, listed with the boy rescue.
    set(boy_rescue(), carry::CarriedPerson, true);
    // The time scale is global, so without this step the play that follows would run at double
    // speed.
    time_scale(1.0f);
    show(UIcanvas, "UIcanvas", true);
    place_hero_at(at(CatchSpot), true);
    // The ambulance is the one destination of this mission: the next call of updatecontroles wins
    // it.
    arrow(at(Ambulance));
}

// Missions 1 to 3: the props come on, the arrow points at the last of them, and the camera
// shows the way for 4 s.
engine::Task RescueController::intro_show_the_way(Props props, std::vector<int> shown, int camera_at) {
    // The list is a by-value parameter, so the coroutine keeps its own copy across the waits. It
    // must not be empty, because back() is read below.
    for (int i : shown) set(props, i, true);
    arrow(at(props, shown.back()));
    co_await wait(0.5);
    co_await wait(2);
    show(SmoothCamera, "SmoothCamera", true);
    camera(at(props, camera_at), 10, 5);
    co_await wait(4);
    show(SmoothCamera, "SmoothCamera", false);
}

engine::Task RescueController::intro_free_fall_cinematic() {
    using namespace skydive;
    co_await wait(3);
    show(SmoothCamera, "SmoothCamera", true);
    set(Skydiver, true);
    set(Helicopter, true);
    if (engine::GameObject* skydiver = at(Skydiver)) {
        if (engine::GameObject* start = at(FallStart)) {
            skydiver->transform().set_position(start->transform().local_position());
            skydiver->transform().set_euler_angles(start->transform().local_euler_angles());
        }
    }
    camera(at(FallView), 10, 5);
    co_await wait(0.1);
    fire_trigger(at(Skydiver), "FreeFall");
    co_await wait(4);
    // The four numbers are distance, height, height damping and rotation damping.
    camera(at(FaceView), 1, 0, 5, 0);
    // The slow motion stretches the waits on the clock: 2 at 0.4 takes 5 s, 1 at 0.1 takes 10 s,
    // and 4 at 0.6 takes about 6.7 s.
    time_scale(0.4f);
    co_await wait(2);
    time_scale(0.1f);
    co_await wait(1);
    time_scale(0.6f);
    co_await wait(4);
    time_scale(1.0f);
    co_await wait(1);
    camera(at(CatchView), 5, 1, 2, 3);
    time_scale(1.0f);
    co_await wait(6);
    time_scale(0.3f);
    co_await wait(1);
    // The same view, distance and height as before; only the rotation damping changes, from 3 to
    // 0.
    camera(at(CatchView), 5, 1, 2, 0);
    time_scale(1.0f);
    co_await wait(5);
    time_scale(1.0f);
    show(SmoothCamera, "SmoothCamera", false);
}

engine::Task RescueController::intro_lying_person() {
    using namespace lying_person;
    // The props come on after this wait, together with the camera, whereas intro_show_the_way
    // switches them on before it waits.
    co_await wait(2.5);
    show(SmoothCamera, "SmoothCamera", true);
    set(PersonZone, true);
    set(LyingPerson, true);
    arrow(at(PersonZone));
    camera(at(IntroView), 10, 5);
    co_await wait(4);
    show(SmoothCamera, "SmoothCamera", false);
}

// ---- pick-up cutscenes ----

// What sets the boy and wall pick-ups apart: the lift's animation and its timing, in game seconds.
struct RescueController::CarryCutscene {
    const char* lift_trigger = "";
    bool controls_off_first = false;  // the hero's controls go before the lift shows, not after
    double grip_after = 0.0;          // from the lift's start to the slow motion of the grip
    double grip_for = 0.0;            // the grip at a time scale of 0.2
    // Zero skips the wait, so the hand-over follows the grip directly, as in the boy rescue.
    double hand_over_after = 0.0;     // at 0.7, before the carried person takes the lift's place
};

engine::Task RescueController::showpickingscene() {
    switch (GlobalScripts::CurrLevelIndex) {
        case 1: return pick_up_at_fire(true);
        // Fields left out keep their defaults: here the controls go off after the lift shows, and
        // there is no wait before the hand-over.
        case 2: return pick_up_and_carry(boy_rescue(), {.lift_trigger = "boyanim", .grip_after = 3.1, .grip_for = 1.3});
        case 3:
            // Designated initializers must follow the order in which CarryCutscene declares its
            // fields.
            return pick_up_and_carry(wall_rescue(), {.lift_trigger = "hanganim",
                                                     .controls_off_first = true,
                                                     .grip_after = 2.4,
                                                     .grip_for = 0.4,
                                                     .hand_over_after = 1.0});
        case 6: return pick_up_from_ground();
        default: return done_at_once();
    }
}

engine::Task RescueController::showpickingscene1() {
    // Only mission 1 has a second pick-up.
    if (GlobalScripts::CurrLevelIndex == 1) return pick_up_at_fire(false);
    return done_at_once();
}

void RescueController::begin_cutscene() const {
    // A pick-up that starts here has to show the canvas again itself at its end, and give back the
    // input it took.
    show(UIcanvas, "UIcanvas", false);
    joystick_reset();
}

// The last step of the boy and wall rescues: the person is carried, the way to safety shown.
void RescueController::end_carry_cutscene(Props props) const {
    set(props, carry::HelpMarker, false);
    set(props, carry::Lift, false);
    show(SmoothCamera, "SmoothCamera", false);
    set(props, carry::SafeSpot, true);
    // SafeSpot is the second destination: the next arrival has a count of 1 and wins the mission.
    arrow(at(props, carry::SafeSpot));
    show(UIcanvas, "UIcanvas", true);
    show(SmoothCamera, "SmoothCamera", false);
    input(true);
    joystick_reset();
}

// The hero lifts the person in one animation, slowed down at the moment of the grip, then
// carries them while the camera shows the way to safety.
engine::Task RescueController::pick_up_and_carry(Props props, CarryCutscene cutscene) {
    begin_cutscene();
    co_await wait(0.1);
    // The Lift prop plays the scene in the hero's place, so the hero stays hidden until the
    // hand-over.
    show(Player, "Player", false);
    if (cutscene.controls_off_first) input(false);
    set(props, carry::Lift, true);
    fire_trigger(at(props, carry::Lift), cutscene.lift_trigger);
    show(SmoothCamera, "SmoothCamera", true);
    camera(at(props, carry::PickUpView), 5, 1);
    if (!cutscene.controls_off_first) input(false);
    co_await wait(cutscene.grip_after);
    // On the clock the grip is longer than its number: 1.3 at 0.2 takes 6.5 s for the boy, and 0.4
    // takes 2 s for the wall.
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
    // Normal speed returns before the last shot, so its 2 s are real seconds and the player gets
    // control back at full speed.
    time_scale(1.0f);
    camera(at(props, carry::WayToSafetyView), 10, 5);
    co_await wait(2);
    end_carry_cutscene(props);
}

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
    time_scale(0.7f);
    // At 0.7 this wait takes about 3.7 s on the clock.
    co_await wait(2.6);
    set(HeroRushesIn, false);
    show(SmoothCamera, "SmoothCamera", false);
    show(Player, "Player", true);
    // Only the position is taken, as the hero keeps the facing from before the cutscene.
    place_hero_at(at(SprayPosition), false);
    if (first) {
        set(SprayButton, true);
        set(FireMessage, true);
        // A delayed call, so the controls come back at once while the message is still showing.
        invoke("off_firemsg", 5.0f);
    }
    // For the second pick-up this target is replaced by the ambulance below, with no wait in
    // between.
    arrow(at(SprayPosition));
    show(UIcanvas, "UIcanvas", true);
    show(SmoothCamera, "SmoothCamera", false);
    input(true);
    joystick_reset();
    // The first visit takes persons 1 and 2 and opens the fire fight, and the carrying begins only
    // in put_fire_out. The second takes 3 and 4 and starts the carrying here.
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
        arrow(at(Ambulance));
        carry(true);
    }
}

engine::Task RescueController::pick_up_from_ground() {
    using namespace lying_person;
    show(SmoothCamera, "SmoothCamera", true);
    camera(at(PickUpView), 10, 5);
    begin_cutscene();
    // The hero stays visible and plays the lift in person, unlike in the other pick-ups, so the
    // controls go off before the move to PickUpSpot.
    input(false);
    co_await wait(1);
    place_hero_at(at(PickUpSpot), true);
    fire_trigger(Player.get(), "rescue");
    co_await wait(2);
    if (engine::GameObject* person = at(LyingPerson)) {
        if (engine::GameObject* grip = at(Grip)) {
            // The parent comes first, because the local values set next are relative to it. From
            // then on the person moves with the grip.
            person->transform().set_parent(&grip->transform());
            person->transform().set_local_position(grip->transform().local_position());
            person->transform().set_local_rotation(grip->transform().local_rotation());
        }
    }
    // Leaves the attached person in view for a second before CarriedPerson takes over.
    co_await wait(1);
    set(LyingPerson, false);
    set(CarriedPerson, true);
    carry(true);
    set(PersonZone, false);
    set(SafeSpot, true);
    arrow(at(SafeSpot));
    show(UIcanvas, "UIcanvas", true);
    show(SmoothCamera, "SmoothCamera", false);
    input(true);
}

BRAWL_COMPONENT(RescueController)
