#pragma once
// A one-shot destination zone of the rescue missions: tells the rescue controller the hero has
// arrived, then switches itself off.
#include "engine/object.h"
#include "engine/registry.h"

class DestinationPicker : public engine::Component {
public:
    void on_trigger_enter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<DestinationPicker>&) {}
};
