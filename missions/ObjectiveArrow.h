#pragma once
// Points the direction arrow at the current objective of the objective tracker: the first of
// its objects that is shown (the key to take, the door to reach, the enemy to fight).
#include "engine/object.h"
#include "engine/registry.h"
#include "opponents/TargetPod.h"

class ObjectiveArrow : public engine::Component {
public:
    engine::Ref<TargetPod> arrow;

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<ObjectiveArrow>& t) { t.field("arrow", &ObjectiveArrow::arrow); }
};
