#pragma once
// Chained gangster fights: melee enemies come one at a time; each kill brings on the next and
// turns the direction arrow towards it until the level's kill target is met. Lives on the
// object tagged "GameController", where the melee enemies find it.
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"

class Zidadid_Controler : public engine::Component {
public:
    std::vector<engine::ObjectRef> Enemyplayer;
    int enemycount = 0;
    int totalenemy = 0;
    engine::ObjectRef Arrow;  // carries TargetPod
    engine::Ref<engine::Text> missionstatement;

    void start() override;
    void Counter_enemy();
    // The missions with a kill target, 0 to 2: three.
    static int mission_count();

    static void reflect(engine::TypeBuilder<Zidadid_Controler>& t) {
        t.field("Enemyplayer", &Zidadid_Controler::Enemyplayer)
            .field("enemycount", &Zidadid_Controler::enemycount)
            .field("totalenemy", &Zidadid_Controler::totalenemy)
            .field("Arrow", &Zidadid_Controler::Arrow)
            .field("missionstatement", &Zidadid_Controler::missionstatement)
            .op("Counter_enemy", &Zidadid_Controler::Counter_enemy)
            .missions(mission_count());
    }

private:
    void point_arrow_at(int index);
};
