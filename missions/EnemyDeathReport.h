#pragma once
// Reports the death of its street enemy once to the scene's mission controller (by default a
// kill of the kill-count missions), however often the dead body is hit again.
#include <string>

#include "engine/object.h"
#include "engine/registry.h"

class EnemyDeathReport : public engine::Component {
public:
    std::string call = "MissionController.Counter_enemy";  // "Type.Operation" on the GameController
    bool reported = false;

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<EnemyDeathReport>& t) {
        t.field("call", &EnemyDeathReport::call).field("reported", &EnemyDeathReport::reported);
    }
};
