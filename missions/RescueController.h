#pragma once
// The rescue missions: per mission index an intro, pick-up cutscenes when the hero reaches a
// person, the spray button of the fire rescue, a countdown, and success at the last
// destination. The sequences switch scene props on and off, retarget the follow camera and
// the direction arrow, and slow the game down; every wait counts game time.
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/tasks.h"
#include "engine/ui.h"
#include "kits/Joystick.h"
#include "missions/rescue_props.h"

class RescueController : public engine::Component {
public:
    engine::ObjectRef UIcanvas;
    engine::ObjectRef SmoothCamera;  // carries SmoothFollow; off outside cutscenes
    engine::ObjectRef Player;
    engine::ObjectRef Arrow;         // carries TargetPod
    engine::ObjectRef personmsg;
    engine::Ref<engine::Text> timecountdown;
    engine::Ref<Joystick> sj;
    std::vector<engine::ObjectRef> Level1;        // mission 2 (and entry 6 at the end of mission 0)
    std::vector<engine::ObjectRef> LayonGround;   // mission 6
    std::vector<engine::ObjectRef> Hangwithwall;  // mission 3
    std::vector<engine::ObjectRef> Firerescue;    // mission 1
    std::vector<engine::ObjectRef> FreeFall;      // mission 4
    std::vector<engine::ObjectRef> B_FreeFall;    // mission 0
    int destinpickercount = 0;
    int totalfirecount = 0;
    float time = 0.0f;  // seconds left on the countdown
    bool timecheck = false;
    bool isfire = true;

    void start() override;
    void update() override;

    void updatecontroles();
    void startsprayanim();
    void intial_timesetting();
    void starton_failtime();
    void sprayagain();
    void off_firemsg();
    void off_personmsg();
    engine::Task showscene();
    engine::Task showpickingscene();
    engine::Task showpickingscene1();

    static void reflect(engine::TypeBuilder<RescueController>& t) {
        t.field("UIcanvas", &RescueController::UIcanvas)
            .field("SmoothCamera", &RescueController::SmoothCamera)
            .field("Player", &RescueController::Player)
            .field("Arrow", &RescueController::Arrow)
            .field("personmsg", &RescueController::personmsg)
            .field("timecountdown", &RescueController::timecountdown)
            .field("sj", &RescueController::sj)
            .field("Level1", &RescueController::Level1)
            .field("LayonGround", &RescueController::LayonGround)
            .field("Hangwithwall", &RescueController::Hangwithwall)
            .field("Firerescue", &RescueController::Firerescue)
            .field("FreeFall", &RescueController::FreeFall)
            .field("B_FreeFall", &RescueController::B_FreeFall)
            .field("destinpickercount", &RescueController::destinpickercount)
            .field("totalfirecount", &RescueController::totalfirecount)
            .field("time", &RescueController::time)
            .field("timecheck", &RescueController::timecheck)
            .field("isfire", &RescueController::isfire)
            .op("updatecontroles", &RescueController::updatecontroles)
            .op("startsprayanim", &RescueController::startsprayanim)
            .op("intial_timesetting", &RescueController::intial_timesetting)
            .op("starton_failtime", &RescueController::starton_failtime)
            .op("sprayagain", &RescueController::sprayagain)
            .op("off_firemsg", &RescueController::off_firemsg)
            .op("off_personmsg", &RescueController::off_personmsg)
            .op("showscene", &RescueController::showscene)
            .op("showpickingscene", &RescueController::showpickingscene)
            .op("showpickingscene1", &RescueController::showpickingscene1)
            // The missions that updatecontroles ends in a rescue: 4 plays its intro and has no
            // end, 5 has neither.
            .missions({0, 1, 2, 3, 6});
    }

private:
    // One of the prop lists, named for the messages about missing entries.
    struct Props {
        const std::vector<engine::ObjectRef>* list;
        const char* name;
    };
    Props list_of(missions::rescue_props::free_fall_catch::Prop) const { return {&B_FreeFall, "B_FreeFall"}; }
    Props list_of(missions::rescue_props::fire::Prop) const { return {&Firerescue, "Firerescue"}; }
    Props list_of(missions::rescue_props::skydive::Prop) const { return {&FreeFall, "FreeFall"}; }
    Props list_of(missions::rescue_props::lying_person::Prop) const { return {&LayonGround, "LayonGround"}; }
    Props boy_rescue() const { return {&Level1, "Level1"}; }
    Props wall_rescue() const { return {&Hangwithwall, "Hangwithwall"}; }
    engine::GameObject* at(Props props, int i) const;
    void set(Props props, int i, bool on) const;
    // A prop of a list that only one mission uses, found by its name alone.
    template <class Prop>
    engine::GameObject* at(Prop prop) const { return at(list_of(prop), prop); }
    template <class Prop>
    void set(Prop prop, bool on) const { set(list_of(prop), prop, on); }
    void show(const engine::ObjectRef& object, const char* name, bool on) const;

    // Cutscene actions.
    void camera(engine::GameObject* target, float distance, float height) const;
    void camera(engine::GameObject* target, float distance, float height, float height_damping,
                float rotation_damping) const;
    void input(bool on) const;
    void joystick_reset() const;
    void carry(bool on) const;
    void arrow(engine::GameObject* target) const;
    void fire_trigger(engine::GameObject* object, const char* trigger) const;
    void place_hero_at(engine::GameObject* spot, bool with_rotation) const;
    void success() const;
    void next_person();
    void put_fire_out();

    // The intro and pick-up branches; each rescue's own steps are in missions/rescue/.
    // What sets the boy and wall pick-ups apart: the lift's animation and its timing, in game seconds.
    struct CarryCutscene {
        const char* lift_trigger = "";
        bool controls_off_first = false;  // the hero's controls go before the lift shows, not after
        double grip_after = 0.0;          // from the lift's start to the slow motion of the grip
        double grip_for = 0.0;            // the grip at a time scale of 0.2
        double hand_over_after = 0.0;     // at 0.7, before the carried person takes the lift's place
    };
    engine::Task done_at_once();
    engine::Task intro_free_fall_catch();
    engine::Task intro_show_the_way(Props props, std::vector<int> shown, int camera_at);
    engine::Task intro_free_fall_cinematic();
    engine::Task intro_lying_person();
    engine::Task pick_up_and_carry(Props props, CarryCutscene cutscene);
    engine::Task pick_up_at_fire(bool first);
    engine::Task pick_up_from_ground();
    void begin_cutscene() const;
    void end_cutscene() const;  // the hero's controls and UI back, the cutscene camera off
    void end_carry_cutscene(Props props) const;
};
