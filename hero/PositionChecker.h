#pragma once
// Facing probe: writes to the log, each frame, whether this object and its target face each
// other.
#include "engine/object.h"
#include "engine/registry.h"

class PositionChecker : public engine::Component {
public:
    engine::Ref<engine::Transform> target;

    void update() override;

    // (obj2 - obj1) . forward of obj1: positive when obj2 lies in front of obj1; not normalised.
    static float getfacing(const engine::Transform& obj1, const engine::Transform& obj2);

    static void reflect(engine::TypeBuilder<PositionChecker>& t) { t.field("target", &PositionChecker::target); }
};
