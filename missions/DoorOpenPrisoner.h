#pragma once
// A cell door and its prisoner: the scene opens the door and sets the prisoner walking along the
// path follower on this object (for example from animation events).
#include "engine/animation.h"
#include "engine/object.h"
#include "engine/registry.h"

class DoorOpenPrisoner : public engine::Component {
public:
    engine::Ref<engine::Animator> door;  // kept disabled in the scene until the door opens

    void DoorOpen();
    void SPlineMoveOn();

    static void reflect(engine::TypeBuilder<DoorOpenPrisoner>& t) {
        t.field("door", &DoorOpenPrisoner::door)
            .op("DoorOpen", &DoorOpenPrisoner::DoorOpen)
            .op("SPlineMoveOn", &DoorOpenPrisoner::SPlineMoveOn);
    }
};
