#pragma once
// The direction arrow: turns each frame to face its target. Mission controllers retarget it.
#include "engine/object.h"
#include "engine/registry.h"

class TargetPod : public engine::Component {
public:
    engine::ObjectRef arrowTarget;

    void update() override;
    void setarowtarget(engine::GameObject* target) { arrowTarget = target; }

    static void reflect(engine::TypeBuilder<TargetPod>& t) {
        t.field("arrowTarget", &TargetPod::arrowTarget).op("setarowtarget", &TargetPod::setarowtarget);
    }
};
