/*
 * Runs the rescue missions, branching on GlobalScripts::CurrLevelIndex. start() launches the intro
 * through showscene(); after that, updatecontroles() moves the mission on, using destinpickercount
 * to choose between a pick-up cutscene, a change of goal and success. The cutscenes are coroutines
 * built from the small helpers at the top, which skip an unset scene reference, mostly with a
 * warning, so one missing prop does not stop a sequence. Alongside them update() runs a countdown
 * that can fail the mission, and updatecontroles() stops it.
 */
#include "missions/RescueController.h"

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "flow/GameManager.h"
#include "flow/GlobalScripts.h"
#include "hero/HeroController.h"
#include "missions/rescue/cutscene_steps.h"
#include "opponents/TargetPod.h"
#include "world/SmoothFollow.h"

using namespace missions::cutscene;
using namespace missions::rescue_props;

// ---- prop lists and cutscene actions ----

engine::GameObject* RescueController::at(Props props, int i) const {
    const auto& list = *props.list;
    // Only the upper bound is tested, so i must not be negative. An index past the end and an
    // unset entry both give null and a warning.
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

void RescueController::camera(engine::GameObject* target, float distance, float height) const {
    auto* follow = SmoothCamera ? SmoothCamera->get_component<SmoothFollow>() : nullptr;
    if (!follow) {
        engine::log::warn_once("RescueController: SmoothCamera has no SmoothFollow");
        return;
    }
    // A missing target does not cancel the switch: CameraSwitch still gets the new distance and
    // height, with a null transform.
    follow->CameraSwitch(target ? &target->transform() : nullptr, distance, height);
}

void RescueController::camera(engine::GameObject* target, float distance, float height, float height_damping,
                              float rotation_damping) const {
    camera(target, distance, height);
    if (auto* follow = SmoothCamera ? SmoothCamera->get_component<SmoothFollow>() : nullptr) {
        // Written after CameraSwitch, so these dampings win over anything it sets. The shorter
        // overload does not write them itself, so they can outlast this shot.
        follow->heightDamping = height_damping;
        follow->rotationDamping = rotation_damping;
    }
}

void RescueController::input(bool on) const {
    auto* controller = Player ? Player->get_component<HeroController>() : nullptr;
    // The flag has the opposite sense: input(false) sets offjoystickinput to true.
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
    // A null object is passed over without a warning here; for props, at() has already given one.
    if (auto* a = animator_of(object)) a->set_trigger(trigger);
    else if (object) engine::log::warn_once("RescueController: " + object->path() + " has no animation controller for \"" + trigger + "\"");
}

void RescueController::place_hero_at(engine::GameObject* spot, bool with_rotation) const {
    if (!Player || !spot) return;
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
    // Switched off before the intro starts, because the intros turn this camera on themselves and
    // a later switch-off could undo that.
    show(SmoothCamera, "SmoothCamera", false);
    engine::start_task(*this, showscene());
    totalfirecount = 0;
    time = 0.0f;
    timecheck = false;
    isfire = true;
}

void RescueController::update() {
    if (!timecheck) return;
    time -= engine::time::delta();
    // The cast drops the fraction, so 9.8 shows as "9s" and the whole last second reads "0s".
    if (timecountdown) timecountdown->set_text(std::to_string(static_cast<int>(time)) + "s");
    if (time <= 0.0f) {
        // Cleared before OnFail, so one countdown fails the mission only once; the next frame
        // returns at the top.
        timecheck = false;
        if (GameManager::instance) GameManager::instance->OnFail();
    }
}

void RescueController::intial_timesetting() {
    const int level = GlobalScripts::CurrLevelIndex;
    // Outside missions 1 to 3 this leaves the countdown as it was, neither starting nor stopping
    // it.
    if (level < 1 || level > 3) return;
    time = 80.0f;
    timecheck = true;
}

void RescueController::starton_failtime() {
    // Replaces whatever time was left, in any mission: with 45 s to go the countdown drops to 10.
    time = 10.0f;
    timecheck = true;
}

// Mission 6 plays its pick-up at the first destination and is won at the second, as are the
// boy and wall rescues; otherwise nothing would ever end it.
void RescueController::updatecontroles() {
    // Reaching a destination ends the countdown even where the switch does nothing more. It stays
    // off until intial_timesetting() or starton_failtime() starts it again.
    timecheck = false;
    if (timecountdown) timecountdown->set_text("");
    // The branches test the count from before this arrival, so the first arrival sees 0.
    const int c = destinpickercount;
    switch (GlobalScripts::CurrLevelIndex) {
        case 2:
        case 3:
        case 6:
            if (c == 0) engine::start_task(*this, showpickingscene());
            else if (c == 1) success();
            destinpickercount += 1;
            break;
        // Four arrivals: 0 starts the first pick-up, 1 sends the hero back for the others, 2
        // starts the second pick-up and 3 wins. From 4 on the count still rises but no branch
        // matches.
        case 1:
            if (c == 0) engine::start_task(*this, showpickingscene());
            else if (c == 1) next_person();
            else if (c == 2) engine::start_task(*this, showpickingscene1());
            else if (c == 3) success();
            destinpickercount += 1;
            break;
        // There is no pick-up stage to count, because the intro already ends with the person in
        // the hero's arms.
        case 0: success(); break;
        default: break;
    }
}

// ---- intros ----

engine::Task RescueController::showscene() {
    // This is a plain function that hands back the chosen coroutine. Missions without an intro get
    // one that finishes at once, so the caller has a task to start in either case.
    switch (GlobalScripts::CurrLevelIndex) {
        case 0: return intro_free_fall_catch();
        case 1:
            // The fire::Prop{} value is ignored; its type alone selects the Firerescue list.
            // Entrance stands last because the arrow points at the last index.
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

// The co_return is what makes this empty body a coroutine.
engine::Task RescueController::done_at_once() { co_return; }

// Missions 1 to 3: the props come on, the arrow points at the last of them, and the camera
// shows the way for 4 s.
engine::Task RescueController::intro_show_the_way(Props props, std::vector<int> shown, int camera_at) {
    for (int i : shown) set(props, i, true);
    // Needs at least one index in shown, since back() on an empty vector is undefined. The vector
    // is taken by value, so the task keeps its own copy across the waits.
    arrow(at(props, shown.back()));
    co_await wait(0.5);
    co_await wait(2);
    show(SmoothCamera, "SmoothCamera", true);
    camera(at(props, camera_at), 10, 5);
    co_await wait(4);
    show(SmoothCamera, "SmoothCamera", false);
}

// ---- pick-up cutscenes ----

engine::Task RescueController::showpickingscene() {
    switch (GlobalScripts::CurrLevelIndex) {
        case 1: return pick_up_at_fire(true);
        // The grip lasts 1.3 game seconds at a scale of 0.2, about 6.5 s on the clock.
        // hand_over_after stays 0, so that wait is skipped.
        case 2: return pick_up_and_carry(boy_rescue(), {.lift_trigger = "boyanim", .grip_after = 3.1, .grip_for = 1.3});
        case 3:
            // Here the grip takes 0.4 / 0.2 = 2 s on the clock, and the hand-over 1.0 / 0.7, about
            // 1.4 s.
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
    if (GlobalScripts::CurrLevelIndex == 1) return pick_up_at_fire(false);
    return done_at_once();
}

void RescueController::begin_cutscene() const {
    // The hero's controls are not taken here; the pick-ups call input(false) themselves, at
    // different moments.
    show(UIcanvas, "UIcanvas", false);
    joystick_reset();
}

void RescueController::end_cutscene() const {
    show(UIcanvas, "UIcanvas", true);
    show(SmoothCamera, "SmoothCamera", false);
    // Gives back the controls the pick-up took. The time scale is not touched, so a cutscene that
    // must end at normal speed has to set it before this.
    input(true);
    joystick_reset();
}

BRAWL_COMPONENT(RescueController)
