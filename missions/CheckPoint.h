#pragma once
// A one-shot marker: the hero reaching it completes the current objective of the tracker.
#include "engine/object.h"
#include "engine/registry.h"

class CheckPoint : public engine::Component {
public:
    void on_collision_enter(const engine::Collision& collision) override;
    void on_trigger_enter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<CheckPoint>&) {}

private:
    void reached();
};
