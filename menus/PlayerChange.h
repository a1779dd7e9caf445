#pragma once
// On the hero: shows the body of the character chosen in the shop ("SelectedHorse") and gives
// the hero's animator that character's rig.
#include <memory>
#include <vector>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"

class PlayerChange : public engine::Component {
public:
    static engine::Ref<PlayerChange> instance_playerchange;

    std::vector<engine::ObjectRef> players;             // one body per character
    std::vector<std::shared_ptr<engine::Avatar>> avater;  // one rig per character

    void start() override;

    static void reflect(engine::TypeBuilder<PlayerChange>& t) {
        t.field("players", &PlayerChange::players).field("avater", &PlayerChange::avater);
    }
};
