#pragma once
// The jail and zombie missions: brings in the mission's enemy group, places the hero, shows
// the statement, sets the hero's maximum health and the kills that win; counts kills to
// success with the coin reward, and burns a building when mission 4 is lost.
#include <memory>
#include <vector>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/tasks.h"
#include "engine/ui.h"

class MissionController : public engine::Component {
public:
    std::vector<engine::ObjectRef> Enemyplayer;  // one enemy group per mission index
    int enemycount = 0;
    int totalenemy = 0;
    engine::ObjectRef player;
    engine::ObjectRef timetext;
    engine::Ref<engine::Text> missionstatement;
    std::vector<engine::Ref<engine::Transform>> playerpos;  // start pose per mission index
    engine::ObjectRef smoothcamera;
    engine::ObjectRef building;
    engine::ObjectRef fire;
    std::shared_ptr<engine::AudioClip> firesound;
    std::shared_ptr<engine::Material> mat;  // the burnt look of `building`

    void start() override;
    void Counter_enemy();
    // The missions with a kill target, 0 to 6: seven (each also needs its enemy group in Enemyplayer).
    static int mission_count();
    void onfailcondition();
    void playeffectonbuild();
    void changebuildmat();

    static void reflect(engine::TypeBuilder<MissionController>& t) {
        t.field("Enemyplayer", &MissionController::Enemyplayer)
            .field("enemycount", &MissionController::enemycount)
            .field("totalenemy", &MissionController::totalenemy)
            .field("player", &MissionController::player)
            .field("timetext", &MissionController::timetext)
            .field("missionstatement", &MissionController::missionstatement)
            .field("playerpos", &MissionController::playerpos)
            .field("smoothcamera", &MissionController::smoothcamera)
            .field("building", &MissionController::building)
            .field("fire", &MissionController::fire)
            .field("firesound", &MissionController::firesound)
            .field("mat", &MissionController::mat)
            .op("Counter_enemy", &MissionController::Counter_enemy)
            .op("onfailcondition", &MissionController::onfailcondition)
            .op("playeffectonbuild", &MissionController::playeffectonbuild)
            .op("changebuildmat", &MissionController::changebuildmat)
            .missions(mission_count(), "Enemyplayer");
    }

private:
    engine::Task show_statement();
};
