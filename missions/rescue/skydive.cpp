// Mission 4: a skydiver falls past the helicopter, shown as a cinematic with no end of its own.
#include "missions/RescueController.h"

#include "engine/transform.h"
#include "missions/rescue/cutscene_steps.h"

using namespace missions::cutscene;
using namespace missions::rescue_props;

engine::Task RescueController::intro_free_fall_cinematic() {
    using namespace skydive;
    co_await wait(3);
    show(SmoothCamera, "SmoothCamera", true);
    set(Skydiver, true);
    set(Helicopter, true);
    // Without both props the skydiver keeps its placement from the scene, and the cinematic still
    // plays.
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
    camera(at(FaceView), 1, 0, 5, 0);
    // The waits count game time, so slow motion stretches them: 2 s at 0.4 lasts 5 s on the clock,
    // 1 s at 0.1 lasts 10 s, and 4 s at 0.6 about 6.7 s.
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
    // Same view, distance and height as before; only the rotation damping changes, from 3 to 0.
    camera(at(CatchView), 5, 1, 2, 0);
    time_scale(1.0f);
    co_await wait(5);
    time_scale(1.0f);
    show(SmoothCamera, "SmoothCamera", false);
}
