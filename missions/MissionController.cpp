/*
 * Runs a mission from a table row chosen by GlobalScripts::CurrLevelIndex. start clears the
 * counters and launches a task that, two seconds later, activates the enemy group, places the hero
 * and loads the row. Counter_enemy then compares the kills with that row's target and reports
 * success to the GameManager. A loss arrives at onfailcondition, which plays a timed fire sequence
 * first when the mission index is 4.
 */
#include "missions/MissionController.h"

#include <iterator>
#include <optional>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "flow/GameDialogs_AR.h"
#include "flow/GameManager.h"
#include "flow/GlobalScripts.h"
#include "hero/HealthManager.h"

namespace {

// One row per mission index: the kills that win, the hero's health and the text shown.
struct Mission {
    int totalenemy;
    int HP;
    const char* statement;
};

// The guard counts named in statements 2 to 4 are the story's, not the kill targets.
const Mission missions[] = {
    {1, 130, "Gate is open, Its time to Kill the Guard to escape"},
    {2, 100, "Hurry up! Go and kill the guards, and get the key"},
    {3, 200, "Wow, this Level is tough! You Need a plan to take them one by one. Plan your escape. Kill 8 guards."},
    {3, 250, "reinforcement is coming, They know you are here so stay on guard & get remaining 11 guards, with in Time."},
    {4, 300, "At last freedom is near! Now quickly kill remaining 7 guards, find the key to main gate & get out from this jail!!!"},
    {9, 450, "Are you ready For Zombie Attack with thier Alien and Gangsters Friends ? Keep Safe."},
    {15, 250, "A Huge Wave of Zombies and Aliens Surrounded the City, Help Zarnok!! "},
};

// Empty for an index outside the table, so the caller needs no range check of its own.
std::optional<Mission> mission_of(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(missions))) return std::nullopt;
    return missions[index];
}

}  // namespace

// Derived from the table, so a new row also raises the count that reflect registers.
int MissionController::mission_count() { return static_cast<int>(std::size(missions)); }

void MissionController::start() {
    enemycount = 0;
    // Counter_enemy increments before it compares, so a target of 0 is not matched and no kill
    // wins before the row is loaded.
    totalenemy = 0;
    engine::start_task(*this, show_statement());
}

engine::Task MissionController::show_statement() {
    co_await engine::wait_seconds(2.0);
    const int level = GlobalScripts::CurrLevelIndex;
    // Group and pose are checked separately, so a mission lacking one still gets the other.
    const bool has_group = level >= 0 && level < static_cast<int>(Enemyplayer.size()) && Enemyplayer[level];
    const bool has_pose = level >= 0 && level < static_cast<int>(playerpos.size()) && playerpos[level];
    if (has_group) Enemyplayer[level]->set_active(true);
    else engine::log::warn_once("MissionController: no enemy group for mission index " + std::to_string(level));
    if (has_pose && player) {
        player->transform().set_position(playerpos[level]->position());
        player->transform().set_euler_angles(playerpos[level]->euler_angles());
    } else if (!has_pose) {
        engine::log::warn_once("MissionController: no start pose for mission index " + std::to_string(level));
    }
    const auto m = mission_of(level);
    // Without a table row the group and pose set above stay in effect, but the target remains 0
    // and kills cannot win.
    if (!m) co_return;
    totalenemy = m->totalenemy;
    if (level == 4 && timetext) timetext->set_active(true);
    if (missionstatement) missionstatement->set_text(m->statement);
    if (auto* health = player ? player->get_component<HealthManager>() : nullptr) health->HP = m->HP;
    else engine::log::warn_once("MissionController: player has no HealthManager");
}

void MissionController::Counter_enemy() {
    enemycount += 1;
    const int level = GlobalScripts::CurrLevelIndex;
    const auto reward = GlobalScripts::MissionReward(level);
    // Equality makes success fire once: with a target of 3 the third kill wins and a fourth
    // returns here.
    if (!reward || enemycount != totalenemy) return;
    if (GameManager::instance) GameManager::instance->OnSuccessAfter();
    else engine::log::warn_once("MissionController: no GameManager in the scene");
    engine::prefs::set_int("coins", *reward);
}

void MissionController::onfailcondition() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) {
        engine::log::warn_once("MissionController: no GameManager in the scene");
        return;
    }
    if (GlobalScripts::CurrLevelIndex != 4) {
        gm->OnFail();
        return;
    }
    // All delays count from this call: fire at 2 s, burnt material at 2.6 s, fail at 6 s, so the
    // player sees the building burn before the fail.
    invoke("playeffectonbuild", 2.0f);
    invoke("changebuildmat", 2.6f);
    if (smoothcamera) smoothcamera->set_active(true);
    if (GameDialogs_AR::instance) GameDialogs_AR::instance->ClearUI();
    gm->OnFailAfter(6.0f);
}

void MissionController::playeffectonbuild() {
    if (fire) fire->set_active(true);
    engine::GameObject* camera = engine::find_with_tag("MainCamera");
    if (auto* source = camera ? camera->get_component<engine::AudioSource>() : nullptr) source->play_one_shot(firesound);
    else engine::log::warn_once("MissionController: no audio source on the object tagged MainCamera");
}

void MissionController::changebuildmat() {
    auto* renderer = building ? building->get_component<engine::Renderer>() : nullptr;
    if (!renderer || renderer->materials.empty()) {
        engine::log::warn_once("MissionController: building has no renderer with a material");
        return;
    }
    std::vector<std::shared_ptr<engine::Material>> materials = renderer->materials;
    // Only slot 0 takes the burnt look and other slots keep their materials; the empty check above
    // makes this index valid.
    materials[0] = mat;
    renderer->materials = materials;
}

BRAWL_COMPONENT(MissionController)
