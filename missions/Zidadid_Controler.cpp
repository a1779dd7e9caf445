/*
 * Runs a fight whose enemies come one after another. A fighter_down event reaches Counter_enemy
 * through the static registration below, which raises the count and then either wins the mission
 * or switches on the next entry of Enemyplayer and turns the arrow to it. The kills needed and the
 * statement come from a table indexed by mission.
 */
#include "missions/Zidadid_Controler.h"

#include <iterator>
#include <optional>

#include "engine/log.h"
#include "flow/GameManager.h"
#include "flow/GlobalScripts.h"
#include "flow/game_events.h"
#include "opponents/TargetPod.h"

// The melee fighters' kills, counted by the fight of the level's "GameController".
[[maybe_unused]] static const bool counts_fighters = flow::game_events::fighter_down.answer_with([] {
    engine::GameObject* controller = engine::find_with_tag("GameController");
    auto* fights = controller ? controller->get_component<Zidadid_Controler>() : nullptr;
    if (!fights) return false;
    fights->Counter_enemy();
    return true;
});

namespace {

struct Setup {
    int totalenemy;
    const char* statement;
};

// Mission 0 speaks of one gangster, so one kill wins it.
constexpr Setup setups[] = {
    {1, "Go Fight with Gangster."},
    {2, "Go Fight with two Gangsters."},
    {3, "Go Fight with three Gangsters."},
};

std::optional<Setup> setup_of(int mission_index) {
    // An index outside the table gives no setup, so totalenemy stays 0 and kills cannot win the
    // mission.
    if (mission_index < 0 || mission_index >= static_cast<int>(std::size(setups))) return std::nullopt;
    return setups[mission_index];
}

}  // namespace

int Zidadid_Controler::mission_count() { return static_cast<int>(std::size(setups)); }

void Zidadid_Controler::start() {
    enemycount = 0;
    totalenemy = 0;
    // The first entry only gets the arrow; it is not switched on here.
    point_arrow_at(enemycount);
    if (auto s = setup_of(GlobalScripts::CurrLevelIndex)) {
        totalenemy = s->totalenemy;
        if (missionstatement) missionstatement->set_text(s->statement);
    }
}

void Zidadid_Controler::Counter_enemy() {
    enemycount += 1;
    // Tested for equality, so passing the total wins once: in mission 1 that is the second kill.
    if (setup_of(GlobalScripts::CurrLevelIndex) && enemycount == totalenemy) {
        if (GameManager::instance) GameManager::instance->OnSuccess();
        return;
    }
    if (enemycount >= static_cast<int>(Enemyplayer.size())) return;  // the list has run out
    // The raised count doubles as the index of the next enemy: after the first kill it is 1, so
    // entry 1 comes on.
    if (Enemyplayer[enemycount]) Enemyplayer[enemycount]->set_active(true);
    point_arrow_at(enemycount);
}

void Zidadid_Controler::point_arrow_at(int index) {
    if (index < 0 || index >= static_cast<int>(Enemyplayer.size())) return;
    auto* pod = Arrow ? Arrow->get_component<TargetPod>() : nullptr;
    if (!pod) {
        engine::log::warn_once("Zidadid_Controler: Arrow has no TargetPod");
        return;
    }
    pod->setarowtarget(Enemyplayer[index].get());
}

BRAWL_COMPONENT(Zidadid_Controler)
