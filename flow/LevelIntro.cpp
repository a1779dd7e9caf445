#include "flow/LevelIntro.h"

#include "engine/log.h"
#include "engine/transform.h"
#include "flow/game_events.h"

namespace {

void set_all_active(const std::vector<engine::ObjectRef>& objects, bool on) {
    for (const auto& o : objects)
        if (o) o->set_active(on);
}

void missing(const engine::Component& c, const char* what) {
    const std::string path = c.game_object().path();
    engine::log::warning_once("LevelIntro." + std::string(what) + "." + path, "LevelIntro on " + path + ": no " + what + " set");
}

void start_objectives() {
    if (game_events::intro_ended()) return;
    else engine::log::warning_once("LevelIntro.tracker", "LevelIntro: no ObjectiveHandler in the scene");
}

}  // namespace

void LevelIntro::on_enable() {
    engine::Transform* dummy = CamDummie ? &CamDummie->transform() : nullptr;
    if (!Cam || !game_events::follow_with_camera(Cam->game_object(), dummy)) missing(*this, "Cam with a SmoothFollow");
    if (DontRotate && Cam && CamDummie) Cam->transform().set_rotation(CamDummie->transform().rotation());
    set_all_active(ToEnable, true);
    invoke("EndIt", delay);
}

void LevelIntro::EndIt() {
    if (CamDummie) CamDummie->set_active(false);
    else missing(*this, "CamDummie");
    if (Cam) Cam->game_object().set_active(false);
    set_all_active(ToEnable, false);
    start_objectives();
    engine::destroy(this);
}

BRAWL_COMPONENT(LevelIntro)
