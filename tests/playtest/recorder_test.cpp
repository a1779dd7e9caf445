// What a run's record reads from its trace: kills, transformations, the hero's health, where the
// hero was lost and what made the hero lose.
#include <gtest/gtest.h>

#include <optional>

#include "app/playtest/run.h"

namespace {

using namespace brawl::playtest;
using Line = engine::Trace::Fields;

// Builds one trace line with the same time in `t` and `g` and a frame number at 60 frames per
// second: a line at 12 s gets frame 720.
Line at(double g, const char* ev, Line fields) {
    Line line = {{"f", static_cast<int>(g * 60)}, {"t", g}, {"g", g}, {"ev", ev}};
    // Copied last, so a field given by the caller replaces a basic one of the same name.
    for (auto& [k, v] : fields.items()) line[k] = v;
    return line;
}

// Health is read from the fill of the health bar, as a share from 0 to 1.
Line hero_health(double g, double value) { return at(g, "fill", {{"path", "Level/Canvas/Controls/HealthBar/Fill"}, {"value", value}}); }
Line sound(double g, const char* path, const char* clip) { return at(g, "sound", {{"path", path}, {"clip", clip}}); }
// The panel becoming active is the moment of the loss; causes are judged by how close to it, or to
// the last hurt, something happened.
Line failed(double g) { return at(g, "active", {{"path", "Level/Canvas/FailedPanel"}, {"value", true}}); }

// Replays the lines in the given order, which should be the order of time. The result is set
// before `fill`, because the cause depends on it: a win gets none, and `time up` is put down to
// the clock without further evidence.
RunRecord record(const std::vector<Line>& lines, const char* result = "failure") {
    Recorder rec;
    for (const Line& l : lines) rec.on_line(l);
    RunRecord r;
    r.result = result;
    rec.fill(r);
    return r;
}

TEST(Recorder, BlamesWhatWasHeardJustBeforeTheHeroWasHurt) {
    struct Case {
        const char* path;
        const char* clip;
        const char* cause;
        const char* kind;
    };
    // The kind is the last part of the path without `(Clone)` or trailing digits:
    // `Traffic/BurningWreck2` gives `BurningWreck`, and `LaserMine(Clone)/Beam` gives `Beam`, not
    // the mine that holds it.
    const Case cases[] = {
        {"Gangster4", "opp_enemy_punch", "enemy blows", "Gangster"},
        {"Thug(Clone)", "opp_enemy_punch", "enemy blows", "Thug"},
        {"RoofShooter", "opp_gun", "shooter", "RoofShooter"},
        {"Traffic/BurningWreck2", "rescue_fire_crackle", "hazard", "BurningWreck"},
        {"LaserMine(Clone)/Beam", "laser_hum", "hazard", "Beam"},
    };
    for (const Case& c : cases) {
        // The bar drops from 1.0 to 0.0 at 10 s, a tenth of a second after the sound, and the
        // panel follows two seconds later. The blame is tied to the drop, not to the panel.
        const RunRecord r = record({hero_health(1, 1.0), sound(9.9, c.path, c.clip), hero_health(10, 0.0), failed(12)});
        EXPECT_EQ(r.cause, c.cause) << c.path;
        EXPECT_EQ(r.cause_kind, c.kind) << c.path;
        EXPECT_EQ(r.health, 0.0);
    }
}

// A hit sound played at a point names no one: the enemy whose attack was under way is blamed.
TEST(Recorder, BlamesTheAttackerOfABlowWhoseSoundCameFromNoObject) {
    const Line punch = at(9.5, "anim", {{"path", "Missions/Mission0/Guard"}, {"param", "hitnumber"}, {"value", 3}});
    const RunRecord during = record({hero_health(1, 1.0), punch, sound(9.9, "", "hero_body_hit_1"), hero_health(9.9, 0.0), failed(12)});
    EXPECT_EQ(during.cause, "enemy blows");
    EXPECT_EQ(during.cause_kind, "Guard");
    const RunRecord long_after = record({hero_health(1, 1.0), punch, sound(14, "", "hero_body_hit_1"), hero_health(14, 0.0), failed(16)});
    EXPECT_EQ(long_after.cause, "unknown");
}

TEST(Recorder, ASoundLongBeforeTheHurtIsNotBlamed) {
    // The sound is 8 s older than the drop. With the cases above and below, this places the limit
    // somewhere between 0.2 s and 8 s.
    const RunRecord r = record({sound(2, "Gangster1", "opp_enemy_punch"), hero_health(10, 0.0), failed(12)});
    EXPECT_EQ(r.cause, "unknown");
    EXPECT_EQ(r.cause_kind, "");
}

TEST(Recorder, TheHerosOwnSoundsAndTheScreensAreNoThreat) {
    // The two later sounds are nearer to the drop, so simply taking the latest one would blame the
    // hero or the dialog screen. The older blow at 9.8 s has to survive them.
    const RunRecord r = record({sound(9.8, "Gangster1", "opp_enemy_punch"), sound(9.9, "Player", "hero_punch_hit"),
                                sound(9.95, "Level/Dialogs", "level_fail"), hero_health(10, 0.2), hero_health(10.1, 0.0), failed(12)});
    EXPECT_EQ(r.cause_kind, "Gangster");
}

Line text(double g, const char* value) { return at(g, "text", {{"path", "RescueCanvas/Countdown"}, {"value", value}}); }
Line camera_on(double g, const char* path) { return at(g, "active", {{"path", path}, {"value", true}}); }

TEST(Recorder, ClocksAndAlarms) {
    struct Case {
        std::vector<Line> lines;
        const char* result;
        const char* cause;
        const char* kind;
    };
    // The first and last cases differ in the result, not in the kind of evidence: `time up` alone
    // means the clock, while a plain failure with the same lines stays unknown. A countdown counts
    // when it had reached its last second just before the loss, in either notation. A camera
    // switched on 6 s before the loss counts as an alarm, one 18 s before does not, and the main
    // camera does not even at 6 s.
    const std::vector<Case> cases = {
        {{hero_health(1, 0.6), failed(500)}, "time up", "clock", ""},
        {{text(30, "2s"), text(31, "1s"), failed(32)}, "failure", "clock", ""},
        {{text(30, "00:01"), failed(31)}, "failure", "clock", ""},
        {{text(10, "1s"), text(11, "9s"), failed(32)}, "failure", "unknown", ""},  // a countdown long gone
        {{at(30, "spawn", {{"path", "AlarmLaser(Clone)"}}), failed(31)}, "failure", "alarm", "AlarmLaser"},
        {{camera_on(32, "FireCamera"), failed(38)}, "failure", "alarm", ""},
        {{camera_on(2, "IntroCamera"), failed(6)}, "failure", "unknown", ""},  // the intro's camera
        {{camera_on(32, "Level/Main Camera"), failed(38)}, "failure", "unknown", ""},
        {{camera_on(20, "FireCamera"), failed(38)}, "failure", "unknown", ""},
        {{hero_health(1, 0.6), failed(90)}, "failure", "unknown", ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // The result is handed over per case, since the clock can be blamed through it as well as
        // through the lines.
        const RunRecord r = record(cases[i].lines, cases[i].result);
        EXPECT_EQ(r.cause, cases[i].cause) << "case " << i;
        EXPECT_EQ(r.cause_kind, cases[i].kind) << "case " << i;
    }
}

TEST(Recorder, CountsKillsOncePerEnemyAndEveryTransformation) {
    // Gangster1 dies twice but counts once, Prisoner2 counts although its state is `Dead Thrown`,
    // and the player's own death is left out, which makes 2. The parameter goes on, off and on
    // again, and each switch to true is a transformation, which also makes 2.
    const RunRecord r = record({at(1, "state", {{"path", "Gangster1"}, {"state", "Death"}}),
                                at(2, "state", {{"path", "Gangster1"}, {"state", "Death"}}),
                                at(3, "state", {{"path", "Prisoner2"}, {"state", "Dead Thrown"}}),
                                at(4, "state", {{"path", "Player"}, {"state", "Dead"}}),
                                at(5, "anim", {{"path", "Player"}, {"param", "Ruri"}, {"value", true}}),
                                at(6, "anim", {{"path", "Player"}, {"param", "Ruri"}, {"value", false}}),
                                at(7, "anim", {{"path", "Player"}, {"param", "Ruri"}, {"value", true}})},
                               "success");
    EXPECT_EQ(r.kills, 2);
    EXPECT_EQ(r.transformations, 2);
    EXPECT_EQ(r.cause, "");  // a win has no cause of failure
}

TEST(Recorder, TakesTheHerosPositionFromTheProbeAfterTheLoss) {
    Recorder rec;
    // A probe before the loss must not be kept as the place of the loss, nor make the recorder ask
    // for one.
    rec.on_line(at(1, "probe", {{"path", "Player"}, {"position", {1, 0, 2}}}));
    EXPECT_FALSE(rec.wants_position());
    rec.on_line(failed(12));
    EXPECT_TRUE(rec.wants_position());
    rec.on_line(at(12, "probe", {{"path", "Player"}, {"position", {-4.5, 1, 7.25}}}));
    // One probe after the loss is enough; from then on the request is withdrawn.
    EXPECT_FALSE(rec.wants_position());
    RunRecord r;
    r.result = "failure";
    rec.fill(r);
    ASSERT_TRUE(r.lost_at);
    // The map is seen from above, so x and z are kept and the height, 1 here, is dropped.
    EXPECT_EQ(*r.lost_at, glm::vec2(-4.5f, 7.25f));
}

TEST(Record, ReadsBackFromJsonAndNamesABadField) {
    RunRecord r;
    r.planned = {"City", 3, 42, "human"};
    r.result = "failure";
    // The long fractions here and in `lost_at` are deliberate: the comparison is exact, so each
    // digit has to survive being written as text and parsed again.
    r.game_time = 49.788335965014994;
    r.health = 0;
    r.kills = 3;
    r.transformations = 4;
    r.lost_at = glm::vec2(-39.32353210449219f, 43.43133544921875f);
    r.cause = "enemy blows";
    r.cause_kind = "Gangster";
    EXPECT_EQ(record_from_json(nlohmann::json::parse(to_json(r).dump())), r);
    auto bad = to_json(r);
    // One field of an otherwise valid record gets the wrong type, so the message has a single
    // field to name.
    bad["kills"] = "three";
    try {
        record_from_json(bad);
        ADD_FAILURE() << "accepted a bad record";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("kills"), std::string::npos) << e.what();
    }
}

}  // namespace

namespace {

// A trigger when no value is given.
Line attack(double g, const char* path, const char* param, std::optional<int> value = std::nullopt) {
    Line f = {{"path", path}, {"param", param}};
    if (value) f["value"] = *value;
    else f["trigger"] = true;
    return at(g, "anim", f);
}

// Each drop of the bar within an attack's reach of time is a blow of that attack; the hero's own
// attacks, a street enemy's "no punch" and a drop long after any attack count for nothing.
TEST(Recorder, CountsTheBlowsOfEachEnemyAttackAndTheMostOneAttackTook) {
    const RunRecord r = record({hero_health(0, 1.0), attack(1.0, "Level/Player", "HitTrigger"),
                                attack(2.0, "Gangster1", "HitTrigger"), hero_health(2.3, 0.9), hero_health(2.32, 0.8),
                                hero_health(2.34, 0.7), attack(5.0, "Thug(Clone)", "hitnumber", 2), hero_health(5.5, 0.6),
                                attack(5.9, "Thug(Clone)", "hitnumber", 0), hero_health(9.0, 0.4)},
                               "success");
    EXPECT_EQ(r.enemy_attacks, 2);
    EXPECT_EQ(r.blows_taken, 4);
    EXPECT_NEAR(r.worst_attack, 0.3, 1e-9);
    const RunRecord again = record_from_json(to_json(r));
    EXPECT_EQ(again, r);
}

// A mission that raises the hero's full hit points from 100 to 450 leaves his bar full until
// the next blow; that blow of 4 points and the next one of the same attack took 8 of 450, not
// the three quarters of the bar that the first drop shows. The change is read after the frame
// that made it, or with the blow itself when both came in one frame.
TEST(Recorder, MeasuresEachBlowAgainstTheFullHealthInForceWhenItLands) {
    for (const bool frame_between : {true, false}) {
        int full = 100;
        Recorder rec;
        rec.read_full_health_with([&full] { return full; });
        rec.on_line(hero_health(0, 1.0));
        rec.after_frame();
        rec.on_line(attack(3.0, "Zombie1", "hitnumber", 1));
        full = 450;
        if (frame_between) rec.after_frame();
        rec.on_line(hero_health(3.3, 96.0 / 450));
        rec.after_frame();
        rec.on_line(hero_health(3.5, 92.0 / 450));
        RunRecord r;
        r.result = "success";
        rec.fill(r);
        EXPECT_EQ(r.blows_taken, 2) << frame_between;
        EXPECT_NEAR(r.worst_attack, 8.0 / 450, 1e-9) << frame_between;
        EXPECT_NEAR(r.health, 92.0 / 450, 1e-9) << frame_between;
    }
}

}  // namespace
