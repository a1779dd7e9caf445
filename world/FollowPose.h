#pragma once
// Carries its object along with another object, taking the target's world position and rotation
// before every physics step. Puts a volume on a character that a scene places from a template
// it cannot add to, such as the kick detector on the hero's foot.
#include "engine/object.h"
#include "engine/registry.h"

class FollowPose : public engine::Component {
public:
    engine::ObjectRef target;

    void start() override;
    void fixed_update() override;

    static void reflect(engine::TypeBuilder<FollowPose>& t) { t.field("target", &FollowPose::target); }

private:
    void follow();
};
