#pragma once
// The opening shot of a level: shows the intro objects and a camera following a dummy for
// `delay` seconds of game time, then removes them and starts the mission's objectives.
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/render.h"

class LevelIntro : public engine::Component {
public:
    engine::Ref<engine::Camera> Cam;  // carries the follow camera
    std::vector<engine::ObjectRef> ToEnable;
    engine::ObjectRef CamDummie;
    bool DontRotate = false;
    float delay = 0.0f;

    void on_enable() override;
    void EndIt();

    static void reflect(engine::TypeBuilder<LevelIntro>& t) {
        t.field("Cam", &LevelIntro::Cam)
            .field("ToEnable", &LevelIntro::ToEnable)
            .field("CamDummie", &LevelIntro::CamDummie)
            .field("DontRotate", &LevelIntro::DontRotate)
            .field("delay", &LevelIntro::delay)
            .op("EndIt", &LevelIntro::EndIt);
    }
};
