#pragma once
// One scene object that belongs to an objective (an enemy of a kill objective, a door, a key...).
// Plain data authored in the scene; it sits on its own object under the tracker.
#include "engine/object.h"
#include "engine/registry.h"

class AssociatedObject : public engine::Component {
public:
    bool DisableOnNext = false;  // hidden when the next objective begins
    engine::ObjectRef AObject;

    static void reflect(engine::TypeBuilder<AssociatedObject>& t) {
        t.field("DisableOnNext", &AssociatedObject::DisableOnNext).field("AObject", &AssociatedObject::AObject);
    }
};
