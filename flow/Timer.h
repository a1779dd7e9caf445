#pragma once
// Dresses the shared ground, floor, building and wall materials with the texture variant of
// the mission, so one gameplay scene looks different per mission. Keeps no time.
#include <memory>
#include <vector>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"

class Timer : public engine::Component {
public:
    std::shared_ptr<engine::Material> Ground;
    std::shared_ptr<engine::Material> floor;
    std::shared_ptr<engine::Material> building;
    std::shared_ptr<engine::Material> wall1;
    std::shared_ptr<engine::Material> wall2;
    std::vector<std::shared_ptr<engine::Texture>> grounds;    // one per variant
    std::vector<std::shared_ptr<engine::Texture>> floors;     // one per variant
    std::vector<std::shared_ptr<engine::Texture>> buildings;  // building and both walls, per variant

    void awake() override;

    // The texture variant of a mission index; -1 leaves the textures as they are.
    static int variant_of(int mission_index);

    static void reflect(engine::TypeBuilder<Timer>& t) {
        t.field("Ground", &Timer::Ground)
            .field("floor", &Timer::floor)
            .field("building", &Timer::building)
            .field("wall1", &Timer::wall1)
            .field("wall2", &Timer::wall2)
            .field("grounds", &Timer::grounds)
            .field("floors", &Timer::floors)
            .field("buildings", &Timer::buildings);
    }
};
