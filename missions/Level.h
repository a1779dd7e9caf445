#pragma once
// The objectives of one mission index, in the order they are played.
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"
#include "missions/Objective.h"

class Level : public engine::Component {
public:
    std::vector<engine::Ref<Objective>> All;

    static void reflect(engine::TypeBuilder<Level>& t) { t.field("All", &Level::All); }
};
