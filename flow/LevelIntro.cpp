/*
 * Enabling the component aims the camera, shows the intro objects and schedules EndIt, which hides
 * them, announces the end of the intro and removes the component. Unset references are skipped, so
 * the end is announced even in a partly wired scene.
 */
#include "flow/LevelIntro.h"

#include "engine/log.h"
#include "engine/transform.h"
#include "flow/game_events.h"

namespace {

void set_all_active(const std::vector<engine::ObjectRef>& objects, bool on) {
    for (const auto& o : objects)
        if (o) o->set_active(on);
}

}  // namespace

void LevelIntro::on_enable() {
    engine::Transform* dummy = CamDummie ? &CamDummie->transform() : nullptr;
    // A null dummy is passed on and leaves the camera's target unchanged; only a missing camera or
    // an unanswered event warns.
    if (!Cam || !flow::game_events::follow_with_camera(Cam->game_object(), dummy))
        engine::log::warn_once(*this, "no Cam with a SmoothFollow set");
    if (DontRotate && Cam && CamDummie) Cam->transform().set_rotation(CamDummie->transform().rotation());
    set_all_active(ToEnable, true);
    invoke("EndIt", delay);
}

void LevelIntro::EndIt() {
    if (CamDummie) CamDummie->set_active(false);
    else engine::log::warn_once(*this, "no CamDummie set");
    if (Cam) Cam->game_object().set_active(false);
    set_all_active(ToEnable, false);
    if (!flow::game_events::intro_ended()) engine::log::warn_once("LevelIntro: no ObjectiveHandler in the scene");
    engine::destroy(this);
}

BRAWL_COMPONENT(LevelIntro)
