#pragma once
// One objective of a level: its kind and the scene objects that belong to it.
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"
#include "missions/AssociatedObject.h"
#include "missions/ObjectiveTypes.h"

class Objective : public engine::Component {
public:
    ObjectiveTypes type = ObjectiveTypes::Secure;
    std::vector<engine::Ref<AssociatedObject>> AsociatedObjects;

    static void reflect(engine::TypeBuilder<Objective>& t) {
        t.field("type", &Objective::type, {"Secure", "Kill", "Rescue"})
            .field("AsociatedObjects", &Objective::AsociatedObjects);
    }
};
