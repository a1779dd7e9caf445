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

namespace {

engine::Wait wait(double seconds) { return engine::wait_seconds(seconds); }
void time_scale(float s) { engine::time::set_time_scale(s); }

void warn(const std::string& key, const std::string& text) { engine::log::warning_once("RescueController." + key, "RescueController: " + text); }

engine::Animator* animator_of(engine::GameObject* object) {
    if (!object) return nullptr;
    if (auto* a = object->get_component<engine::Animator>()) return a;
    return object->get_component_in_children<engine::Animator>(true);
}

}  // namespace

// ---- prop lists and cutscene actions ----

engine::GameObject* RescueController::at(Props props, int i) const {
    const auto& list = *props.list;
    engine::GameObject* object = i < static_cast<int>(list.size()) ? list[i].get() : nullptr;
    if (!object) warn(std::string(props.name) + "." + std::to_string(i), std::string(props.name) + "[" + std::to_string(i) + "] is not set");
    return object;
}

void RescueController::set(Props props, int i, bool on) const {
    if (engine::GameObject* object = at(props, i)) object->set_active(on);
}

void RescueController::show(const engine::ObjectRef& object, const char* name, bool on) const {
    if (object) object->set_active(on);
    else warn(name, std::string(name) + " is not set");
}

void RescueController::camera(engine::GameObject* target, float distance, float height) const {
    auto* follow = SmoothCamera ? SmoothCamera->get_component<SmoothFollow>() : nullptr;
    if (!follow) {
        warn("SmoothFollow", "SmoothCamera has no SmoothFollow");
        return;
    }
    follow->CameraSwitch(target ? &target->transform() : nullptr, distance, height);
}

void RescueController::camera(engine::GameObject* target, float distance, float height, float height_damping,
                              float rotation_damping) const {
    camera(target, distance, height);
    if (auto* follow = SmoothCamera ? SmoothCamera->get_component<SmoothFollow>() : nullptr) {
        follow->heightDamping = height_damping;
        follow->rotationDamping = rotation_damping;
    }
}

void RescueController::input(bool on) const {
    auto* controller = Player ? Player->get_component<HeroController>() : nullptr;
    if (controller) controller->offjoystickinput = !on;
    else warn("HeroController", "Player has no HeroController");
}

void RescueController::joystick_reset() const {
    if (sj) sj->Joystickintialposition();
    else warn("sj", "sj is not set");
}

void RescueController::carry(bool on) const {
    if (auto* a = animator_of(Player.get())) a->set_bool("carrystate", on);
    else warn("Player.anim", "Player has no animation controller");
}

void RescueController::arrow(engine::GameObject* target) const {
    if (auto* pod = Arrow ? Arrow->get_component<TargetPod>() : nullptr) pod->setarowtarget(target);
    else warn("Arrow", "Arrow has no TargetPod");
}

void RescueController::fire_trigger(engine::GameObject* object, const char* trigger) const {
    if (auto* a = animator_of(object)) a->set_trigger(trigger);
    else if (object) warn(std::string("anim.") + trigger, object->path() + " has no animation controller for \"" + trigger + "\"");
}

void RescueController::place_hero_at(engine::GameObject* spot, bool with_rotation) const {
    if (!Player || !spot) return;
    Player->transform().set_position(spot->transform().position());
    if (with_rotation) Player->transform().set_rotation(spot->transform().rotation());
}

void RescueController::success() const {
    if (GameManager::instance) GameManager::instance->OnSuccess();
    else warn("GameManager", "no GameManager in the scene");
}

// ---- frame and entry points ----

void RescueController::start() {
    destinpickercount = 0;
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
    if (timecountdown) timecountdown->set_text(std::to_string(static_cast<int>(time)) + "s");
    if (time <= 0.0f) {
        timecheck = false;
        if (GameManager::instance) GameManager::instance->OnFail();
    }
}

void RescueController::intial_timesetting() {
    const int level = GlobalScripts::CurrLevelIndex;
    if (level < 1 || level > 3) return;
    time = 80.0f;
    timecheck = true;
}

void RescueController::starton_failtime() {
    time = 10.0f;
    timecheck = true;
}

// Mission 6 plays its pick-up at the first destination and is won at the second, as are the
// boy and wall rescues; otherwise nothing would ever end it.
void RescueController::updatecontroles() {
    timecheck = false;
    if (timecountdown) timecountdown->set_text("");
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
        case 0: success(); break;
        default: break;
    }
}

void RescueController::next_person() {
    set(R(), 15, false);
    set(R(), 14, false);
    set(R(), 5, true);
    arrow(at(R(), 5));
    carry(false);
    show(personmsg, "personmsg", true);
    invoke("off_personmsg", 5.0f);
}

void RescueController::startsprayanim() {
    if (!Firechecker::Firecheck || !isfire) return;
    if (totalfirecount == 3) {
        put_fire_out();
        return;
    }
    isfire = false;
    fire_trigger(Player.get(), "Paint");
    set(R(), 13, true);
    set(R(), 12, true);
    invoke("sprayagain", 5.0f);
    totalfirecount += 1;
}

void RescueController::put_fire_out() {
    set(R(), 4, false);
    set(R(), 10, true);
    arrow(at(R(), 10));
    for (int i = 0; i <= 3; ++i) {
        if (auto* a = animator_of(at(R(), i))) {
            a->set_bool("Idle", false);
            a->set_bool("staticidle", true);
        }
    }
    carry(true);
    set(R(), 0, false);
    set(R(), 1, false);
    set(R(), 14, true);
    set(R(), 15, true);
    set(R(), 16, true);
    set(R(), 11, false);
    set(R(), 18, false);
}

void RescueController::sprayagain() {
    isfire = true;
    set(R(), 13, false);
    set(R(), 12, false);
}

void RescueController::off_firemsg() { set(R(), 19, false); }

void RescueController::off_personmsg() { show(personmsg, "personmsg", false); }

// ---- intros ----

engine::Task RescueController::showscene() {
    switch (GlobalScripts::CurrLevelIndex) {
        case 0: return intro_free_fall_catch();
        case 1: return intro_show_the_way(R(), {0, 1, 2, 3, 4, 5}, 6);
        case 2: return intro_show_the_way(V(), {5, 8, 9}, 0);
        case 3: return intro_show_the_way(H(), {5, 8, 9}, 0);
        case 4: return intro_free_fall_cinematic();
        case 6: return intro_lying_person();
        default: return done_at_once();
    }
}

engine::Task RescueController::done_at_once() { co_return; }

engine::Task RescueController::intro_free_fall_catch() {
    const Props B = this->B();
    show(UIcanvas, "UIcanvas", false);
    joystick_reset();
    for (int i : {0, 1, 2, 6}) set(B, i, true);
    set(B, 7, false);
    co_await wait(0.1);
    show(Player, "Player", false);
    show(SmoothCamera, "SmoothCamera", true);
    camera(at(B, 12), 5, 1);
    co_await wait(6);
    set(B, 13, true);
    if (engine::GameObject* faller = at(B, 13)) faller->transform().translate({0.0f, 0.0f, 2.0f * engine::time::delta()});
    co_await wait(1);
    set(B, 3, true);
    show(SmoothCamera, "SmoothCamera", false);
    co_await wait(4.5);
    set(B, 13, false);
    set(B, 15, true);
    co_await wait(1);
    set(B, 3, false);
    set(B, 4, true);
    set(B, 23, true);
    co_await wait(5);
    set(B, 23, false);
    set(B, 4, false);
    set(B, 15, false);
    set(B, 5, true);
    fire_trigger(at(B, 6), "FreeFall");
    co_await wait(1.5);
    time_scale(0.8f);
    set(B, 20, true);
    set(B, 19, true);
    co_await wait(2);
    time_scale(0.5f);
    co_await wait(1.5);
    set(B, 7, false);
    time_scale(2.0f);
    co_await wait(1.8);
    set(B, 20, false);
    set(B, 6, false);
    set(B, 19, false);
    set(B, 21, true);
    show(Player, "Player", true);
    carry(true);
    set(V(), 6, true);
    time_scale(1.0f);
    show(UIcanvas, "UIcanvas", true);
    place_hero_at(at(B, 22), true);
    arrow(at(B, 21));
}

// Missions 1 to 3: the props come on, the arrow points at the last of them, and the camera
// shows the way for 4 s.
engine::Task RescueController::intro_show_the_way(Props props, std::vector<int> shown, int camera_at) {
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
    const Props F = this->F();
    co_await wait(3);
    show(SmoothCamera, "SmoothCamera", true);
    set(F, 0, true);
    set(F, 2, true);
    if (engine::GameObject* faller = at(F, 0)) {
        if (engine::GameObject* start = at(F, 4)) {
            faller->transform().set_position(start->transform().local_position());
            faller->transform().set_euler_angles(start->transform().local_euler_angles());
        }
    }
    camera(at(F, 3), 10, 5);
    co_await wait(0.1);
    fire_trigger(at(F, 0), "FreeFall");
    co_await wait(4);
    camera(at(F, 6), 1, 0, 5, 0);
    time_scale(0.4f);
    co_await wait(2);
    time_scale(0.1f);
    co_await wait(1);
    time_scale(0.6f);
    co_await wait(4);
    time_scale(1.0f);
    co_await wait(1);
    camera(at(F, 7), 5, 1, 2, 3);
    time_scale(1.0f);
    co_await wait(6);
    time_scale(0.3f);
    co_await wait(1);
    camera(at(F, 7), 5, 1, 2, 0);
    time_scale(1.0f);
    co_await wait(5);
    time_scale(1.0f);
    show(SmoothCamera, "SmoothCamera", false);
}

engine::Task RescueController::intro_lying_person() {
    const Props G = this->G();
    co_await wait(2.5);
    show(SmoothCamera, "SmoothCamera", true);
    set(G, 6, true);
    set(G, 4, true);
    arrow(at(G, 6));
    camera(at(G, 0), 10, 5);
    co_await wait(4);
    show(SmoothCamera, "SmoothCamera", false);
}

// ---- pick-up cutscenes ----

engine::Task RescueController::showpickingscene() {
    switch (GlobalScripts::CurrLevelIndex) {
        case 1: return pick_up_at_fire(true);
        case 2: return pick_up_boy();
        case 3: return pick_up_from_wall();
        case 6: return pick_up_from_ground();
        default: return done_at_once();
    }
}

engine::Task RescueController::showpickingscene1() {
    if (GlobalScripts::CurrLevelIndex == 1) return pick_up_at_fire(false);
    return done_at_once();
}

void RescueController::begin_cutscene() const {
    show(UIcanvas, "UIcanvas", false);
    joystick_reset();
}

// The last step of the boy and wall rescues: the person is carried, the way to safety shown.
void RescueController::end_carry_cutscene(Props props) const {
    set(props, 8, false);
    set(props, 3, false);
    show(SmoothCamera, "SmoothCamera", false);
    set(props, 7, true);
    arrow(at(props, 7));
    show(UIcanvas, "UIcanvas", true);
    show(SmoothCamera, "SmoothCamera", false);
    input(true);
    joystick_reset();
}

engine::Task RescueController::pick_up_boy() {
    const Props V = this->V();
    begin_cutscene();
    co_await wait(0.1);
    show(Player, "Player", false);
    set(V, 3, true);
    fire_trigger(at(V, 3), "boyanim");
    show(SmoothCamera, "SmoothCamera", true);
    camera(at(V, 1), 5, 1);
    input(false);
    co_await wait(3.1);
    time_scale(0.2f);
    co_await wait(1.3);
    time_scale(0.7f);
    set(V, 5, false);
    set(V, 4, true);
    show(Player, "Player", true);
    set(V, 6, true);
    carry(true);
    co_await wait(1);
    time_scale(1.0f);
    camera(at(V, 2), 10, 5);
    co_await wait(2);
    end_carry_cutscene(V);
}

engine::Task RescueController::pick_up_from_wall() {
    const Props H = this->H();
    begin_cutscene();
    co_await wait(0.1);
    show(Player, "Player", false);
    input(false);
    set(H, 3, true);
    fire_trigger(at(H, 3), "hanganim");
    show(SmoothCamera, "SmoothCamera", true);
    camera(at(H, 1), 5, 1);
    co_await wait(2.4);
    time_scale(0.2f);
    co_await wait(0.4);
    time_scale(0.7f);
    co_await wait(1);
    set(H, 5, false);
    set(H, 4, true);
    show(Player, "Player", true);
    set(H, 6, true);
    carry(true);
    co_await wait(1);
    time_scale(1.0f);
    camera(at(H, 2), 10, 5);
    co_await wait(2);
    end_carry_cutscene(H);
}

// Both pick-ups at the fire. The time scale is left at 0.7 afterwards, as the fire rescue
// was tuned with it.
engine::Task RescueController::pick_up_at_fire(bool first) {
    const Props R = this->R();
    begin_cutscene();
    co_await wait(0.1);
    show(Player, "Player", false);
    set(R, 8, true);
    fire_trigger(at(R, 8), "Fireanim");
    show(SmoothCamera, "SmoothCamera", true);
    camera(at(R, 9), 5, 1);
    input(false);
    co_await wait(2.4);
    time_scale(0.7f);
    co_await wait(2.6);
    set(R, 8, false);
    show(SmoothCamera, "SmoothCamera", false);
    show(Player, "Player", true);
    place_hero_at(at(R, 7), false);
    if (first) {
        set(R, 11, true);
        set(R, 19, true);
        invoke("off_firemsg", 5.0f);
    }
    arrow(at(R, 7));
    show(UIcanvas, "UIcanvas", true);
    show(SmoothCamera, "SmoothCamera", false);
    input(true);
    joystick_reset();
    if (first) {
        set(R, 0, false);
        set(R, 1, false);
        set(R, 16, false);
        set(R, 18, true);
    } else {
        set(R, 2, false);
        set(R, 3, false);
        set(R, 17, true);
        set(R, 15, true);
        set(R, 10, true);
        arrow(at(R, 10));
        carry(true);
    }
}

engine::Task RescueController::pick_up_from_ground() {
    const Props G = this->G();
    show(SmoothCamera, "SmoothCamera", true);
    camera(at(G, 1), 10, 5);
    begin_cutscene();
    input(false);
    co_await wait(1);
    place_hero_at(at(G, 2), true);
    fire_trigger(Player.get(), "rescue");
    co_await wait(2);
    if (engine::GameObject* person = at(G, 4)) {
        if (engine::GameObject* hands = at(G, 3)) {
            person->transform().set_parent(&hands->transform());
            person->transform().set_local_position(hands->transform().local_position());
            person->transform().set_local_rotation(hands->transform().local_rotation());
        }
    }
    co_await wait(1);
    set(G, 4, false);
    set(G, 5, true);
    carry(true);
    set(G, 6, false);
    set(G, 7, true);
    arrow(at(G, 7));
    show(UIcanvas, "UIcanvas", true);
    show(SmoothCamera, "SmoothCamera", false);
    input(true);
}

BRAWL_COMPONENT(RescueController)
