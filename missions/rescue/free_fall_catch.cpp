// Mission 0: a person falls from a ledge, the news films it, and the hero catches them in the
// street and carries them to the ambulance.
#include "missions/RescueController.h"

#include "engine/time.h"
#include "engine/transform.h"
#include "missions/rescue/cutscene_steps.h"

using namespace missions::cutscene;
using namespace missions::rescue_props;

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
    time_scale(1.0f);
    show(UIcanvas, "UIcanvas", true);
    place_hero_at(at(CatchSpot), true);
    arrow(at(Ambulance));
}
