#pragma once
// The objectives of one mission index, in the order they are played, with the texts the tracker
// shows along the way.
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"
#include "missions/Objective.h"

class Level : public engine::Component {
public:
    std::vector<engine::Ref<Objective>> All;
    std::string Statement;           // shown when the objectives start; empty: the statement is left as it is
    std::vector<std::string> Hints;  // entry i: the hint when objective i begins; empty or missing: none
    std::string LastHint;            // shown as the last objective begins, in place of its own hint; empty: none

    static void reflect(engine::TypeBuilder<Level>& t) {
        t.field("All", &Level::All).field("Statement", &Level::Statement).field("Hints", &Level::Hints).field("LastHint", &Level::LastHint);
    }
};
