#pragma once
// The hammer pick-up: spins in place until the hero touches it, then hands the hero the hammer
// for 30 s and can no longer be seen or touched. Needs a capsule trigger, a mesh renderer and a
// child (the visible part) on its own object.
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/tasks.h"

class Key_Partical : public engine::Component {
public:
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<Key_Partical>&) {}

private:
    void take();
    engine::Task put_hammer_away();
};
