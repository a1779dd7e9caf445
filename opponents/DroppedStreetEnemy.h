#pragma once
// A street enemy that the spawner drops into a level from above. It falls on its own body with
// its navigation agent and FightingPed off; once it stands on the ground it holds still
// (kinematic), hands its walking to the agent, takes the hero (the active object tagged
// "Player") as the Target its template cannot name, and only then starts to fight. Until the
// hero is in play it waits.
#include <string>

#include "engine/object.h"
#include "engine/registry.h"

class DroppedStreetEnemy : public engine::Component {
public:
    bool landed = false;
    // The part of the hero it chases: it walks on the ground, so it measures its reach to his feet.
    std::string heroPart = "Feet";

    void fixed_update() override;
    void update() override;

    static void reflect(engine::TypeBuilder<DroppedStreetEnemy>& t) {
        t.field("landed", &DroppedStreetEnemy::landed).field("heroPart", &DroppedStreetEnemy::heroPart);
    }

private:
    bool on_ground() const;
};
