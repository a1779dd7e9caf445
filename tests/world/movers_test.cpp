// Shuttles, bobbing, spinners, the orbiting camera, the view-distance zone and the sprite sheet.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render.h"
#include "engine/scenes.h"
#include "testkit/testkit.h"
#include "world/AnimatedMaterial.h"
#include "world/MovementToX.h"
#include "world/MovementToX1.h"
#include "world/MovementToX2.h"
#include "world/MovementToX3.h"
#include "world/MovementToY.h"
#include "world/MovementToZ.h"
#include "world/MovementToZ1.h"
#include "world/MovementToZ2.h"

namespace {

std::string scene_of(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

// x of the object after each of n frames.
std::vector<float> track(testkit::Game& g, const std::string& path, int axis, int n) {
    // The axis is an index into the position: 0 for x, 1 for y, 2 for z. The object is looked up
    // again after each frame.
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
        g.frames(1);
        out.push_back(g.find(path)->transform().position()[axis]);
    }
    return out;
}

// Frames (1-based) after which the movement changes direction.
std::vector<int> turns(const std::vector<float>& xs) {
    // A turn is where two neighbouring steps have opposite signs. For 0, 1, 2, 1 the steps are 1,
    // 1, -1 and the result is 3, the frame that reached 2. A still frame makes the product zero,
    // so a turn with a pause in it is not counted.
    std::vector<int> out;
    for (size_t i = 2; i < xs.size(); ++i)
        if ((xs[i] - xs[i - 1]) * (xs[i - 1] - xs[i - 2]) < 0) out.push_back(static_cast<int>(i));
    return out;
}

TEST(Shuttles, ADefaultMovementToXGoesFromMinusOneToOneAndBackInTwoThirdsOfASecond) {
    testkit::Game g({{"scenes/Main.json", scene_of(R"({"name": "Box", "position": [7, 2, 3], "components": [{"type": "MovementToX"}]})")}});
    // 80 frames hold about four legs of 20, enough for the three turns needed below.
    const auto xs = track(g, "Box", 0, 80);
    // The starting x of 7 is not kept: the first frame puts the box on its lower bound, and the
    // other two coordinates stay as placed.
    EXPECT_FLOAT_EQ(xs.front(), -1.0f);
    EXPECT_NEAR(*std::max_element(xs.begin(), xs.end()), 1.0f, 1e-4f);
    EXPECT_NEAR(*std::min_element(xs.begin(), xs.end()), -1.0f, 1e-4f);
    const auto t = turns(xs);
    // The lines below index the first three turns, so the test must stop if there are fewer.
    ASSERT_GE(t.size(), 3u);
    // Turns every 1/3 s at 60 frames per second, give or take the frame where the leg ends.
    EXPECT_NEAR(t[1] - t[0], 20, 1);
    EXPECT_NEAR(t[2] - t[0], 40, 1);
    const glm::vec3 p = g.find("Box")->transform().position();
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 3.0f);
}

TEST(Shuttles, MovementToZLegsTakeHalfASecondAlongZ) {
    testkit::Game g({{"scenes/Main.json", scene_of(R"({"name": "Box", "position": [7, 2, 3], "components": [{"type": "MovementToZ", "min": 0, "max": 4}]})")}});
    // The phase grows by 2 a second here, so a leg takes 30 frames whatever the distance between
    // the bounds, and 100 frames hold at least two turns.
    const auto zs = track(g, "Box", 2, 100);
    const auto t = turns(zs);
    ASSERT_GE(t.size(), 2u);
    EXPECT_NEAR(t[1] - t[0], 30, 1);
    EXPECT_EQ(g.find("Box")->transform().position().x, 7.0f);
}

// Every shuttle class: its axis, the frames of one leg at 60 frames per second, its phase.
struct ShuttleKind {
    const char* type;
    int axis;
    int leg_frames;
    // Points at a static member, so one value serves all objects of that class and can be read or
    // set without an object.
    float* phase;
};

const ShuttleKind shuttle_kinds[] = {
    {"MovementToX", 0, 20, &MovementToX::t},   {"MovementToX1", 0, 20, &MovementToX1::t}, {"MovementToX2", 0, 20, &MovementToX2::t},
    {"MovementToX3", 0, 20, &MovementToX3::t}, {"MovementToZ", 2, 30, &MovementToZ::t},   {"MovementToZ1", 2, 30, &MovementToZ1::t},
    {"MovementToZ2", 2, 30, &MovementToZ2::t},
};

TEST(Shuttles, EveryKindGoesBetweenItsBoundsAlongItsOwnAxisAtItsOwnPace) {
    for (const ShuttleKind& kind : shuttle_kinds) {
        SCOPED_TRACE(kind.type);
        // The bounds 0 and 4 differ from the starting coordinate on the moving axis, and the same
        // scene serves each kind with just the type name changed.
        testkit::Game g({{"scenes/Main.json", scene_of(R"({"name": "Box", "position": [7, 2, 3], "components": [{"type": ")" +
                                                       std::string(kind.type) + R"(", "min": 0, "max": 4}]})")}});
        std::vector<float> along;
        // Long enough for five legs of the 20-frame kinds and three of the 30-frame kinds.
        for (int i = 0; i < 100; ++i) {
            g.frames(1);
            const glm::vec3 p = g.find("Box")->transform().position();
            along.push_back(p[kind.axis]);
            glm::vec3 still = p;
            // The coordinate that may move is replaced by its starting value, so the comparison
            // covers the other two alone. It is exact, because those must not be touched at all.
            still[kind.axis] = glm::vec3(7, 2, 3)[kind.axis];
            ASSERT_EQ(still, glm::vec3(7, 2, 3)) << "frame " << i << ": moved off its axis";
        }
        // The position is set before the phase grows, so the first frame shows the lower bound
        // itself and not one step beyond it.
        EXPECT_FLOAT_EQ(along.front(), 0.0f);
        EXPECT_NEAR(*std::max_element(along.begin(), along.end()), 4.0f, 1e-4f);
        EXPECT_NEAR(*std::min_element(along.begin(), along.end()), 0.0f, 1e-4f);
        // Five steps on, a 20-frame kind is a quarter of the way, near 1 of 4, and a 30-frame kind
        // a sixth.
        EXPECT_GT(along[5], along[0]) << "the first leg goes from min towards max";
        const auto t = turns(along);
        ASSERT_GE(t.size(), 2u);
        EXPECT_NEAR(t[1] - t[0], kind.leg_frames, 1);
    }
}

TEST(Shuttles, ANewRunStartsEveryKindsPhaseAtZero) {
    // Leaves a value behind in each class, as an earlier run would.
    for (const ShuttleKind& kind : shuttle_kinds) *kind.phase = 0.7f;
    // The scene has no shuttle and no frame is run, so the reset can come only from the start of
    // the game.
    testkit::Game g({{"scenes/Main.json", scene_of("")}});
    for (const ShuttleKind& kind : shuttle_kinds) EXPECT_EQ(*kind.phase, 0.0f) << kind.type;
}

TEST(Shuttles, TwoObjectsOfOneClassAdvanceTheSharedPhaseTwicePerFrameAndOnlyTheFirstTurns) {
    testkit::Game g({{"scenes/Main.json", scene_of(R"(
        {"name": "A", "components": [{"type": "MovementToX"}]},
        {"name": "B", "components": [{"type": "MovementToX", "min": 10, "max": 20}]},
        {"name": "Other", "components": [{"type": "MovementToX1"}]})")}});
    g.frames(1);
    // Each of the two objects adds 3 / 60 = 0.05 in the frame, which makes 0.1 in the shared
    // phase.
    EXPECT_NEAR(MovementToX::t, 2 * 3 * (1.0f / 60), 1e-5f);
    EXPECT_NEAR(MovementToX1::t, 3 * (1.0f / 60), 1e-5f);  // another class keeps its own phase
    auto* a = g.find("A")->get_component<MovementToX>();
    auto* b = g.find("B")->get_component<MovementToX>();
    int frames = 0;
    // A turn swaps an object's bounds, so a changed min tells which of the two has reversed. The
    // limit of 30 frames ends the loop if neither does.
    while (a->min == -1.0f && b->min == 10.0f && frames < 30) {
        g.frames(1);
        ++frames;
    }
    // At 0.1 a frame the phase runs from 0 to 1 in ten frames, where a lone object needs twenty.
    EXPECT_NEAR(frames, 10, 1);  // the phase runs out in half the time
    // The two comparisons must differ: the object that sees the phase run out swaps its bounds and
    // restarts the phase, so the other finds nothing to do. If neither or both had turned, the
    // values would be equal and the check would fail.
    EXPECT_NE(a->min == 1.0f, b->min == 20.0f) << "exactly one of the two reverses at the turn";
}

TEST(Shuttles, ThePhaseSurvivesASceneLoadAndANewShuttleStartsMidLeg) {
    testkit::Game g({{"build.json", R"({"scenes": ["First", "Second"]})"},
                     {"scenes/First.json", scene_of(R"({"name": "A", "components": [{"type": "MovementToX"}]})")},
                     {"scenes/Second.json", scene_of(R"({"name": "B", "components": [{"type": "MovementToX", "min": 0, "max": 10}]})")}});
    // Five frames at 0.05 bring the phase to about 0.25, well before the turn at 1.
    g.frames(5);
    // Copied, because the static value goes on changing once the second scene runs.
    const float phase = MovementToX::t;
    ASSERT_GT(phase, 0.2f);
    engine::scenes::load("Second");
    g.frames(2);
    ASSERT_TRUE(g.find("B"));
    // With bounds 0 and 10 and a phase of 0.25 the new box appears at 2.5 or beyond, where a fresh
    // phase would have put it near 0.
    EXPECT_GT(g.find("B")->transform().position().x, 10 * phase - 1e-3f);
}

TEST(Bobbing, MovementToYFollowsATriangleWaveOfTheGameClock) {
    // With bounds -1 and 1 the wave climbs for 2 units and falls for 2, so 3 gives 0 and 4 is back
    // at -1. Equal bounds give that bound. With min above max it starts at min and goes down: 1.5
    // units from 3 is 1.5.
    struct Case {
        float t, min, max, y;
    } cases[] = {{0.0f, -1, 1, -1}, {0.5f, -1, 1, -0.5f}, {2.0f, -1, 1, 1}, {3.0f, -1, 1, 0}, {4.0f, -1, 1, -1},
                 {7.0f, 2, 2, 2}, {1.5f, 3, 1, 1.5f}};
    for (const Case& c : cases)
        EXPECT_NEAR(MovementToY::PingPong(c.t, c.min, c.max), c.y, 1e-5f) << "t " << c.t << " min " << c.min << " max " << c.max;
}

TEST(Bobbing, MovementToYWithMinEqualToMaxStays) {
    testkit::Game g({{"scenes/Main.json", scene_of(R"({"name": "Buoy", "position": [1, 0, 2], "components": [{"type": "MovementToY", "min": 3, "max": 3, "speed": 5}]})")}});
    for (int i = 0; i < 30; ++i) {
        g.frames(1);
        // A range of zero must not turn into a division by zero: a height that is not a number
        // would fail this comparison. The x and z of the scene are kept.
        ASSERT_EQ(g.find("Buoy")->transform().position(), glm::vec3(1, 3, 2));
    }
}

TEST(Bobbing, MovementToYMovesAtItsSpeedBetweenTheBounds) {
    testkit::Game g({{"scenes/Main.json", scene_of(R"({"name": "Buoy", "components": [{"type": "MovementToY", "min": 0, "max": 2, "speed": 2}]})")}});
    g.seconds(0.5);  // game clock 0.5 x speed 2 = 1 unit up
    EXPECT_NEAR(g.find("Buoy")->transform().position().y, 1.0f, 1e-4f);
    g.seconds(1.0);  // 3 units travelled: up to 2, back down to 1
    EXPECT_NEAR(g.find("Buoy")->transform().position().y, 1.0f, 1e-4f);
    g.seconds(0.25);
    // 1.75 s x 2 = 3.5 units travelled: 2 up and 1.5 back down leave 0.5.
    EXPECT_NEAR(g.find("Buoy")->transform().position().y, 0.5f, 1e-4f);
}

float yaw_after_one_second(int fps, const std::string& component) {
    testkit::Game g({{"scenes/Main.json", scene_of(R"({"name": "Spinner", "components": [)" + component + "]}")}},
                    R"({"fps": )" + std::to_string(fps) + "}");
    // As many frames as there are in a second, so the result is degrees per second at either rate.
    g.frames(fps);
    // The spinner starts unrotated, so the angle of its rotation is the whole turn. It has no sign
    // and says nothing about the axis; the tests with tilted spinners cover those.
    return glm::degrees(glm::angle(g.find("Spinner")->transform().rotation()));
}

TEST(Spinners, CarrotateTurnsTwiceAsFarPerSecondAtSixtyFramesAsAtThirty) {
    const std::string car = R"({"type": "Carrotate", "speed": 1})";
    // The speed is degrees per frame and the frame time plays no part, so 60 frames give 60
    // degrees and 30 frames give 30. Scaling it by the frame time would break this test.
    EXPECT_NEAR(yaw_after_one_second(60, car), 60.0f, 1e-2f);
    EXPECT_NEAR(yaw_after_one_second(30, car), 30.0f, 1e-2f);
}

TEST(Spinners, TimedSpinnersTurnAsFarPerSecondAtAnyFrameRate) {
    for (int fps : {30, 60}) {
        // These two scale their turn by the frame time, so half as many frames each turn twice as
        // far.
        EXPECT_NEAR(yaw_after_one_second(fps, R"({"type": "ObjectRotaion"})"), 90.0f, 0.05f) << fps;
        EXPECT_NEAR(yaw_after_one_second(fps, R"({"type": "rotation", "RotationSpeed": 45})"), 45.0f, 0.05f) << fps;
    }
}

TEST(Spinners, SpinnersTurnAboutTheirOwnAxes) {
    // Both are tilted by 90 degrees so that the axis each turns about no longer matches the
    // world's axis of the same name; otherwise a turn in world space would pass unnoticed.
    testkit::Game g({{"scenes/Main.json", scene_of(R"(
        {"name": "Wheel", "rotation": [90, 0, 0], "components": [{"type": "rotation", "RotationSpeed": 30}]},
        {"name": "Top", "rotation": [0, 0, 90], "components": [{"type": "ObjectRotaion"}]})")}});
    const glm::vec3 wheel_axis = g.find("Wheel")->transform().forward();
    const glm::vec3 top_axis = g.find("Top")->transform().up();
    g.seconds(0.5);
    // An axis does not move when an object turns about it. This proves the axis but not the
    // amount, which the next test checks.
    EXPECT_NEAR(glm::distance(g.find("Wheel")->transform().forward(), wheel_axis), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(g.find("Top")->transform().up(), top_axis), 0.0f, 1e-4f);
}

// Where each spinner, tilted first, has turned after half a second: the angle about its own axis.
TEST(Spinners, EachKindTurnsItsWayAboutItsOwnAxis) {
    struct Case {
        const char* component;
        // Given in the spinner's own space, before the tilt is applied.
        glm::vec3 own_axis;
        float degrees;
    } cases[] = {{R"({"type": "Carrotate", "speed": 1})", {0, 1, 0}, 30},  // 1 degree a frame, 30 frames
                 {R"({"type": "ObjectRotaion"})", {0, 1, 0}, 45},
                 {R"({"type": "rotation", "RotationSpeed": 30})", {0, 0, 1}, 15},
                 {R"({"type": "rotation", "RotationSpeed": -30})", {0, 0, 1}, -15}};
    for (const Case& c : cases) {
        testkit::Game g({{"scenes/Main.json", scene_of(R"({"name": "Spinner", "rotation": [90, 30, 0], "components": [)" +
                                                       std::string(c.component) + "]}")}});
        // Read before the first frame, while the spinner still has just the tilt from the scene.
        const glm::quat tilted = g.find("Spinner")->transform().rotation();
        g.frames(30);
        // Multiplying on the right applies the turn in the tilted object's own space. On the left
        // it would be a turn about a world axis.
        const glm::quat expected = tilted * glm::angleAxis(glm::radians(c.degrees), c.own_axis);
        // A quaternion and its negative are the same rotation, hence the absolute value. The
        // tolerance of 1e-6 allows an error of about 0.16 degrees.
        EXPECT_NEAR(std::abs(glm::dot(g.find("Spinner")->transform().rotation(), expected)), 1.0f, 1e-6f) << c.component;
    }
}

TEST(OrbitCamera, MovementCameraCirclesWhereItsTargetStoodAtTwentyDegreesPerSecond) {
    testkit::Game g({{"scenes/Main.json", scene_of(R"(
        {"name": "Statue", "position": [0, 0, 0]},
        {"name": "Cam", "position": [10, 2, 0], "components": [{"type": "MovementCamera", "target": "Statue"}]})")}});
    // The camera takes its centre from where the statue stands by the end of this frame, so the
    // move must come after it.
    g.frames(1);
    g.find("Statue")->transform().set_position({50, 0, 0});  // later moves are not followed
    g.frames(59);
    // All 60 frames turn the camera, the first included: 60 x 20 / 60 = 20 degrees at an unchanged
    // radius and height. One frame more or less would be about 0.06 units off, far outside the
    // tolerance.
    const glm::vec3 expected = glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0)) * glm::vec3(10, 2, 0);
    EXPECT_NEAR(glm::distance(g.find("Cam")->transform().position(), expected), 0.0f, 1e-3f);
}

TEST(OrbitCamera, ItsSpeedScalesTheTurnAndANegativeOneTurnsTheOtherWay) {
    for (float speed : {2.5f, -1.0f}) {
        testkit::Game g({{"scenes/Main.json", scene_of(R"(
            {"name": "Statue", "position": [0, 0, 0]},
            {"name": "Cam", "position": [10, 2, 0], "components": [{"type": "MovementCamera", "target": "Statue", "speedMove": )" +
                                                       std::to_string(speed) + "}]}")}});
        g.frames(60);
        // A speed of 2.5 gives 50 degrees in the second, and -1 gives 20 degrees the other way.
        const glm::vec3 expected = glm::angleAxis(glm::radians(20.0f * speed), glm::vec3(0, 1, 0)) * glm::vec3(10, 2, 0);
        EXPECT_NEAR(glm::distance(g.find("Cam")->transform().position(), expected), 0.0f, 1e-3f) << "speed " << speed;
    }
}

// A zone at the origin, the camera, and a body tagged `tag` that walks in.
float far_clip_after_entering(bool inner, bool outer, const std::string& tag) {
    // The zone reaches from -1 to 1 and the walker starts at -5, so it is outside until it is
    // moved. Without gravity it stays level with the zone.
    testkit::Game g({{"scenes/Main.json", scene_of(R"(
        {"name": "Cam", "components": [{"type": "Camera"}]},
        {"name": "Zone", "components": [{"type": "Collider", "is_trigger": true, "size": [2, 2, 2]},
            {"type": "camracontrol", "Camra": "Cam", "inner": )" + std::string(inner ? "true" : "false") +
                                                   R"(, "outer": )" + (outer ? "true" : "false") + R"(}]},
        {"name": "Walker", "tag": ")" + tag + R"(", "position": [-5, 0, 0], "components": [
            {"type": "Rigidbody", "use_gravity": false}, {"type": "Collider", "size": [0.5, 0.5, 0.5]}]})")}});
    g.frames(2);
    g.find("Walker")->transform().set_position({0, 0, 0});
    g.frames(3);
    const float inside = g.find("Cam")->get_component<engine::Camera>()->far_clip;
    // Leaving is checked on each call, so each row of the table below covers it too.
    g.find("Walker")->transform().set_position({-5, 0, 0});
    g.frames(3);
    EXPECT_EQ(g.find("Cam")->get_component<engine::Camera>()->far_clip, inside) << "leaving changes nothing";
    return inside;
}

TEST(ViewDistanceZone, TheHeroEnteringSetsTheFarClipOfTheZoneAndBothMeansFar) {
    // With both flags set the outer distance of 100 wins. With neither, or with another tag, the
    // camera keeps the 1000 it had before.
    struct Case {
        bool inner, outer;
        const char* tag;
        float far;
    } cases[] = {{true, false, "Player", 50}, {false, true, "Player", 100}, {true, true, "Player", 100},
                 {false, false, "Player", 1000}, {true, true, "Enemy", 1000}};
    for (const Case& c : cases)
        EXPECT_EQ(far_clip_after_entering(c.inner, c.outer, c.tag), c.far) << c.inner << c.outer << c.tag;
}

// Defines the material that the scenes below refer to by the name Sheet.
const char* sheet_assets = R"({"materials": {"Sheet": {"shader": "Standard"}}})";

// Texture offsets after frames 1, 3, 5, ... at 20 frames per second: the middle of each 0.1 s cell.
std::vector<glm::vec2> offsets(const std::string& fields, int cells) {
    testkit::Game g({{"assets/sheet.json", sheet_assets},
                     {"scenes/Main.json", scene_of(R"({"name": "Fire", "components": [{"type": "AnimatedMaterial", "MaterialToAnimate": "Sheet")" + fields + "}]}")}},
                    R"({"fps": 20})");
    auto* anim = g.find("Fire")->get_component<AnimatedMaterial>();
    std::vector<glm::vec2> out;
    // A frame lasts 0.05 s and a cell two frames. Starting one frame in and then stepping by two
    // reads at 0.05, 0.15, 0.25 s, away from the cell changes, where rounding could pick either
    // neighbour.
    g.frames(1);
    for (int i = 0; i < cells; ++i) {
        out.push_back(anim->MaterialToAnimate->texture_offset("_MainTex"));
        g.frames(2);
    }
    return out;
}

void expect_offsets(const std::vector<glm::vec2>& got, const std::vector<glm::vec2>& want) {
    // The loop indexes both lists by the length of the first, so unequal lengths must end the
    // helper here. That returns from the helper alone and the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-6f) << "cell " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-6f) << "cell " << i;
    }
}

TEST(SpriteSheet, TheDefaultsPlayTheFourCellsOfTheTopRowAtTenCellsPerSecond) {
    // Offsets count from the bottom of the texture, so the top one of four rows lies at 1 - 0.25 =
    // 0.75. The fifth reading is the first cell again.
    expect_offsets(offsets("", 5), {{0, 0.75f}, {0.25f, 0.75f}, {0.5f, 0.75f}, {0.75f, 0.75f}, {0, 0.75f}});
}

TEST(SpriteSheet, CellsWrapOntoTheNextRowAndTheFirstCellIsShifted) {
    // A cell is 0.5 wide and 0.25 high. The first is shifted by one column and one row: x is 0.5
    // and y is 1 - 0.25 - 0.25 = 0.5. The shift is added after the column has wrapped, so the
    // second has x 1.0. The third starts the next row at y 0.25, and the fourth is the first again
    // because there are three cells.
    expect_offsets(offsets(R"(, "colCount": 2, "rowCount": 4, "rowNumber": 1, "colNumber": 1, "totalCells": 3)", 4),
                   {{0.5f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.25f}, {0.5f, 0.5f}});
}

TEST(SpriteSheet, TheTextureScaleIsOneCell) {
    testkit::Game g({{"assets/sheet.json", sheet_assets},
                     {"scenes/Main.json", scene_of(R"({"name": "Fire", "components": [{"type": "AnimatedMaterial", "MaterialToAnimate": "Sheet", "colCount": 8, "rowCount": 2}]})")}});
    g.frames(1);
    auto& m = *g.find("Fire")->get_component<AnimatedMaterial>()->MaterialToAnimate;
    // 8 columns and 2 rows give 1 / 8 by 1 / 2. If no scale had been set, the lookup would throw
    // and fail the test.
    EXPECT_EQ(m.texture_scales.at("_MainTex"), glm::vec2(0.125f, 0.5f));
}

TEST(SpriteSheet, AnEmptySheetIsReportedAndLeavesTheMaterialAlone) {
    // One count of zero is enough to make the sheet empty, as a cell would then have no width to
    // compute.
    testkit::Game g({{"assets/sheet.json", sheet_assets},
                     {"scenes/Main.json", scene_of(R"({"name": "Fire", "components": [{"type": "AnimatedMaterial", "MaterialToAnimate": "Sheet", "colCount": 0}]})")}});
    g.frames(3);
    EXPECT_TRUE(g.logged("colCount, rowCount and totalCells must be positive"));
    // No entry at all may be written, not even a zero offset, over the three frames run.
    EXPECT_TRUE(g.find("Fire")->get_component<AnimatedMaterial>()->MaterialToAnimate->texture_offsets.empty());
}

}  // namespace
