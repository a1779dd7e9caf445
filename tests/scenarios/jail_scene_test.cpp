// What the jail scene holds besides its enemies, met the way a player meets it: the hammer
// pick-up, the cell door and its prisoner, the laser corridor, hint signs, the intro and the
// texture variants of the missions.
#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/render.h"
#include "hero/HealthManager.h"
#include "jail_play.h"
#include "kits/LaserTurret.h"

namespace {

using jail::Play;

// Counts the spawn events recorded for exactly this path; the cast lets the result be compared
// with plain int literals.
int spawned(const testkit::Game& g, const std::string& name) { return static_cast<int>(g.events("spawn", {{"path", name}}).size()); }

// The steps follow the mission's order, since each objective has to be finished before the next
// one can be walked to. Mission 2 puts the hammer after the first guard and the key and cell door
// after that, so the hold time is already running while the hero goes on to the later objectives.
TEST(JailScene, TheHammerPickUpArmsTheHeroForThirtySecondsAndHurtsWhatHeRunsInto) {
    Play p(2);
    p.until_objectives_start();
    ASSERT_TRUE(p.defeat("Missions/Mission2/Guard1"));
    ASSERT_TRUE(p.walk_to("Missions/Mission2/Hammer"));
    p.g->frames(2);
    ASSERT_TRUE(p.shown("Level/Player/Hammer"));
    // Read after the walk and two more frames, so it lies slightly later than the pick-up itself.
    // The checks below leave half a second on either side of thirty to absorb that.
    const double taken = p.g->rt().game_time();
    EXPECT_FALSE(p.find("Missions/Mission2/Hammer")->get_component<engine::MeshRenderer>()->enabled());

    // The guards of the last objective come later; the key and the door bring them on.
    ASSERT_TRUE(p.walk_to("Missions/Mission2/Key"));
    ASSERT_TRUE(p.walk_to("Missions/Mission2/CellDoor"));
    ASSERT_TRUE(p.appears("Missions/Mission2/Guard2"));
    // Fetched only after the guard has appeared, and kept so that the check after the blow reads
    // the same component.
    auto* guard = p.find("Missions/Mission2/Guard2")->get_component<HealthManager>();
    // The result is not asserted because the guard need not stand still to be reached; the health
    // check below decides. walk_to only steers and never taps Punch, so the damage cannot come
    // from a punch.
    p.walk_to("Missions/Mission2/Guard2", 0.7f, 8.0);
    p.g->seconds(1.0);
    EXPECT_LT(guard->hp, guard->HP);  // the hammer's blow, without a punch

    // Runs up to 29.5 s after the pick-up, whatever the walks took: with the pick-up at 20 and the
    // clock now at 35, it runs 14.5 s. The steps above must therefore use less than 29.5 s. The
    // next second carries the clock to 30.5, past the end of the hold.
    p.g->seconds(taken + 29.5 - p.g->rt().game_time());
    EXPECT_TRUE(p.shown("Level/Player/Hammer"));
    EXPECT_EQ(spawned(*p.g, "jail_hammer_dropped(Clone)"), 0);
    p.g->seconds(1.0);
    EXPECT_FALSE(p.shown("Level/Player/Hammer"));
    EXPECT_EQ(spawned(*p.g, "jail_hammer_dropped(Clone)"), 1);  // left on the floor where the hero stood
}

TEST(JailScene, UnlockingTheCellDoorOpensItAndItsPrisonerWalksOut) {
    Play p(2);
    p.until_objectives_start();
    const std::string cell = "Jail/CellBlockB/Cell3/";
    ASSERT_TRUE(p.defeat("Missions/Mission2/Guard1"));
    ASSERT_TRUE(p.walk_to("Missions/Mission2/Key"));
    // The switched-off animator is what a shut door looks like here. Checking it after the key but
    // before the door shows that the key alone opens nothing.
    EXPECT_FALSE(p.find(cell + "Door")->get_component<engine::Animator>()->enabled());
    ASSERT_TRUE(p.walk_to("Missions/Mission2/CellDoor"));
    EXPECT_TRUE(p.find(cell + "Door")->get_component<engine::Animator>()->enabled());
    // Taken as soon as the door is reached, before the prisoner has moved, which is why the check
    // a second later can ask for exact equality.
    const glm::vec3 inside = p.find(cell + "Prisoner")->transform().position();
    p.g->seconds(1.0);
    EXPECT_EQ(p.find(cell + "Prisoner")->transform().position(), inside);  // the door is still opening
    p.g->seconds(8.0);
    EXPECT_LT(glm::distance(p.find(cell + "Prisoner")->transform().position(), p.find(cell + "Path/Out")->transform().position()), 0.1f);
    // The doors of the other cells stay shut.
    EXPECT_FALSE(p.find("Jail/CellBlockB/Cell4/Door")->get_component<engine::Animator>()->enabled());
}

TEST(JailScene, EnteringTheLaserCorridorSetsItsMinesFiringWhileTheBlockersSweepAndSpin) {
    Play p(3);
    p.until_objectives_start();
    const std::string corridor = "Jail/LaserCorridor/";
    // Both blockers are read before the fight so that the comparison at the end spans the whole
    // run.
    const glm::vec3 sweeper = p.find(corridor + "SweepingBlocker")->transform().position();
    const glm::quat spinner = p.find(corridor + "SpinningBlockerWest")->transform().rotation();
    ASSERT_TRUE(p.defeat("Missions/Mission3/Guard1"));
    // The fight with the guard has taken time by now, so zero shots shows that the mines wait for
    // the hero to come in and do not run on a timer from the mission's start.
    for (const char* mine : {"MineWestSouth", "MineEast", "MineWestNorth"})
        EXPECT_EQ(p.find(corridor + mine)->get_component<LaserTurret>()->shots_fired(), 0) << mine;
    ASSERT_TRUE(p.walk_to("Missions/Mission3/CorridorEnd"));
    // Gives each mine time to fire at least once after the hero has reached the end.
    p.g->seconds(2.0);
    for (const char* mine : {"MineWestSouth", "MineEast", "MineWestNorth"})
        EXPECT_GT(p.find(corridor + mine)->get_component<LaserTurret>()->shots_fired(), 0) << mine;
    EXPECT_NE(p.find(corridor + "SweepingBlocker")->transform().position(), sweeper);
    EXPECT_NE(p.find(corridor + "SpinningBlockerWest")->transform().rotation(), spinner);
    EXPECT_FALSE(p.shown("Level/Canvas/FailedPanel"));  // the middle of the corridor trips no alarm
}

TEST(JailScene, BumpingIntoASignShowsItsHint) {
    Play p(0);
    p.until_objectives_start();
    // The walk is expected to run out its 3 s, since the sign blocks the hero before 0.3 is
    // reached; its result is ignored and the looser 1.2 below shows that he did get up to it.
    p.walk_to("Missions/Mission0/Sign", 0.3f, 3.0);  // the sign stops him short of its middle
    EXPECT_LT(glm::distance(p.hero().transform().position(), p.find("Missions/Mission0/Sign")->transform().position()), 1.2f);
    EXPECT_TRUE(p.shown("Level/Canvas/Hint"));
    EXPECT_EQ(p.find("Level/Canvas/Hint/Text")->get_component<engine::Text>()->text(), "The gate is open. Get out of the cell!");
}

TEST(JailScene, TheIntroShowsTheJailFirstAndTheObjectivesBeginWhenItEnds) {
    Play p(1);
    // The two waits bracket the end of the intro: it still runs at 2.5 s and is over at 3.2 s, the
    // same moment until_objectives_start waits for.
    p.g->seconds(2.5);
    EXPECT_TRUE(p.shown("IntroCamera"));
    EXPECT_TRUE(p.shown("Intro/Searchlights"));
    EXPECT_FALSE(p.shown("Missions/Mission1/GuardA"));
    p.g->seconds(0.7);
    EXPECT_FALSE(p.shown("IntroCamera"));
    EXPECT_FALSE(p.shown("Intro/Searchlights"));
    EXPECT_TRUE(p.shown("Missions/Mission1/GuardA"));
    EXPECT_EQ(p.find("Level/Canvas/EnemyCount")->get_component<engine::Text>()->text(), "1");
}

TEST(JailScene, EachMissionDressesTheJailInItsTextureVariant) {
    // The first pair names its type because the bare braces after it give the compiler nothing to
    // deduce from. Each mission gets a fresh game, so no material carries over from the one
    // before.
    for (auto [mission, variant] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 0}, {5, 0}, {6, 1}}) {
        Play p(mission);
        p.g->frames(1);
        auto* ground = p.find("Jail/Ground")->get_component<engine::MeshRenderer>()->material().get();
        auto* walls = p.find("Jail/CellBlockA/BackWall")->get_component<engine::MeshRenderer>()->material().get();
        EXPECT_EQ(ground->textures.at("_MainTex")->name, "jail_ground_" + std::to_string(variant)) << mission;
        EXPECT_EQ(walls->textures.at("_MainTex")->name, "jail_building_" + std::to_string(variant)) << mission;
        // The walls carry the same picture in the main and the detail slot, so a variant change
        // has to replace both; mission 3, for example, needs jail_building_1 twice.
        EXPECT_EQ(walls->textures.at("_DetailAlbedoMap")->name, "jail_building_" + std::to_string(variant)) << mission;
    }
}

}  // namespace
