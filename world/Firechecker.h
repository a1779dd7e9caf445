#pragma once
// A fire zone. `Firecheck` is shared by every zone and lives for the process: a "Player" body
// entering any zone sets it, one leaving any zone clears it, even while it stands in another.
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"

class Firechecker : public engine::Component {
public:
    static bool Firecheck;

    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
};
