#pragma once
// The jail scene of the game's own content played through the player's inputs: after the intro,
// the hero walks to each objective and fights its enemies with the controller's punch, turning
// into the giant whenever the transform button offers it.
#include <string>

#include "engine/transform.h"
#include "opponents/FightingPed.h"
#include "testkit/level_player.h"

namespace jail {

inline const char* transform_button = "Level/Canvas/Controls/Transform";

class Play : public testkit::LevelPlayer {
public:
    explicit Play(int mission) : LevelPlayer("Scene", mission) {}

    // The intro is over and the hero stands at the mission's start.
    void until_objectives_start() { g->seconds(3.2); }

    // Steers towards the object until the hero is within `reach` of it on the ground plane
    // or the object is gone; false when that takes longer than `limit` seconds.
    bool walk_to(const std::string& path, float reach = 0.5f, double limit = 40.0) {
        if (!appears(path)) return over();
        play_until([&] { return over() || !shown(path) || ground_distance(where(path)) <= reach; }, limit,
                   [&] { push_towards(where(path)); });
        stick({0, 0});
        return over() || !shown(path) || ground_distance(where(path)) <= reach + 0.1f;
    }

    // Closes in on the enemy and throws a punch every 12 frames until it is dead; false when
    // the enemy still stands after `limit` seconds.
    bool defeat(const std::string& path, double limit = 60.0) {
        if (!appears(path)) return over();
        int frame = 0;
        play_until([&] { return dead(path) || over(); }, limit, [&] {
            close_in(where(path), 0.72f);
            if (frame++ % 12 == 0) tap("Level/Canvas/Controls/Punch");
            if (shown(transform_button)) tap(transform_button);
        });
        stick({0, 0});
        return dead(path) || over();
    }
    bool dead(const std::string& path) {
        engine::GameObject* o = find(path);
        auto* ped = o ? o->get_component<FightingPed>() : nullptr;
        return ped && ped->dead;
    }

private:
    glm::vec3 where(const std::string& path) { return find(path)->transform().position(); }
};

}  // namespace jail
