// Rigid bodies and colliders on scene objects: poses both ways, callbacks, copies, queries.
#include <gtest/gtest.h>

#include "engine/physics.h"
#include "testkit/testkit.h"

namespace {

// Counts the physics callbacks it receives, wherever it sits.
class ContactLog : public engine::Component {
public:
    // Entries read "kind:object name" in the order the callbacks arrive, and the tests compare
    // them as whole strings such as "trigger_enter:Runner". Nothing clears the list, so a count
    // covers the whole run of a test.
    std::vector<std::string> seen;
    void on_collision_enter(const engine::Collision& c) override {
        seen.push_back("enter:" + c.game_object->name());
        // Indexing an empty vector is undefined, so the first contact is read only when there is
        // one; otherwise last_point keeps its earlier value.
        if (!c.contacts.empty()) last_point = c.contacts[0].point;
    }
    // The three trigger hooks record the object that carries the other collider, so a log on the
    // gate names the runner and not itself.
    void on_trigger_enter(engine::Collider& other) override { seen.push_back("trigger_enter:" + other.game_object().name()); }
    void on_trigger_stay(engine::Collider& other) override { seen.push_back("trigger_stay:" + other.game_object().name()); }
    void on_trigger_exit(engine::Collider& other) override { seen.push_back("trigger_exit:" + other.game_object().name()); }
    glm::vec3 last_point{0.0f};
};
BRAWL_COMPONENT(ContactLog)

const char* ground_and_ball = R"({"objects": [
  {"name": "Ground", "static": true, "components": [{"type": "Collider", "shape": "box", "size": [20, 1, 20]}, {"type": "ContactLog"}]},
  {"name": "Ball", "position": [0, 3, 0], "components": [{"type": "Rigidbody", "mass": 2},
     {"type": "ContactLog"}],
   "children": [{"name": "Shell", "components": [{"type": "Collider", "shape": "sphere", "radius": 0.5}, {"type": "ContactLog"}]}]}
]})";

// The collider sits on the child Shell while the Rigidbody sits on Ball, which lets the test tell
// apart the object that is touched and the object that owns the body.
TEST(Bodies, ADynamicBodyFallsOntoTheGroundAndBothSidesHearTheContact) {
    testkit::Game g({{"scenes/Main.json", ground_and_ball}});
    // The sphere's centre has 2 units to fall, from y = 3 to y = 1, and the two seconds also leave
    // time to settle before the height is read.
    g.seconds(2);
    auto* ball = g.find("Ball");
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f);  // resting on the top face at y = 0.5
    auto* ground_log = g.find("Ground")->get_component<ContactLog>();
    auto* body_log = ball->get_component<ContactLog>();
    auto* shell_log = g.find("Ball/Shell")->get_component<ContactLog>();
    // Exactly one enter is expected although the ball goes on resting on the ground, so a lasting
    // contact must not be reported again. The name is Shell, the object with the collider, and not
    // Ball.
    EXPECT_EQ(std::count(ground_log->seen.begin(), ground_log->seen.end(), "enter:Shell"), 1);
    EXPECT_EQ(std::count(shell_log->seen.begin(), shell_log->seen.end(), "enter:Ground"), 1);
    EXPECT_EQ(std::count(body_log->seen.begin(), body_log->seen.end(), "enter:Ground"), 1);  // on the body's object too
    // The ground is 1 thick and centred on the origin, so a contact on its top face has y = 0.5. A
    // log that had heard no collision would still hold 0 here.
    EXPECT_NEAR(ground_log->last_point.y, 0.5f, 0.05f);
}

TEST(Bodies, MovingAKinematicBodyWithItsTransformMovesItInTheWorld) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": [
      {"name": "Lift", "components": [{"type": "Rigidbody", "is_kinematic": true}, {"type": "Collider", "size": [1, 1, 1]}]}]})"}});
    // These frames run with the lift at the origin, so the empty query there at the end shows that
    // the collider left and not merely that it was never placed.
    g.frames(2);
    g.find("Lift")->transform().set_position({5, 0, 0});
    g.frames(3);
    // The unit box now spans 4.5 to 5.5 in x, so a sphere of radius 0.2 at its centre must find
    // it, and the one at the origin must find nothing.
    auto hits = engine::physics::overlap_sphere({5, 0, 0}, 0.2f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(&hits[0]->game_object(), g.find("Lift"));
    EXPECT_TRUE(engine::physics::overlap_sphere({0, 0, 0}, 0.2f).empty());
}

// The gate spans x from -1 to 1 and the runner has radius 0.25. From -3 at 6 units a second, drag
// aside, it touches at x = -1.25 after about 0.29 s and is clear at 1.25 after about 0.71 s, well
// inside the two seconds run. Gravity is off to keep it on that line.
TEST(Bodies, TriggerEnterStayAndExitReachComponentsInOrder) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": [
      {"name": "Gate", "components": [{"type": "Collider", "is_trigger": true, "size": [2, 2, 2]}, {"type": "ContactLog"}]},
      {"name": "Runner", "position": [-3, 0, 0], "components": [{"type": "Rigidbody", "use_gravity": false},
          {"type": "Collider", "shape": "sphere", "radius": 0.25}]}]})"}});
    g.frames(1);
    g.find("Runner")->get_component<engine::Rigidbody>()->set_velocity({6, 0, 0});
    g.seconds(2);
    auto& seen = g.find("Gate")->get_component<ContactLog>()->seen;
    // This has to stop the test on failure, since front() and back() are undefined on an empty
    // vector.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "trigger_enter:Runner");
    EXPECT_EQ(seen.back(), "trigger_exit:Runner");
    // Stay repeats for as long as the overlap lasts, here roughly 0.4 s, while enter and exit only
    // mark its two ends.
    EXPECT_GT(std::count(seen.begin(), seen.end(), "trigger_stay:Runner"), 3);
}

// Physics calls only the types that listen; a listener may override a single hook, or inherit it.
class ExitCounter : public engine::Component {
public:
    int exits = 0;
    // This is the only hook overridden, so the count rises only if the physics code recognises a
    // type by this one override.
    void on_trigger_exit(engine::Collider&) override { ++exits; }
};
BRAWL_COMPONENT(ExitCounter)
class InheritedExitCounter : public ExitCounter {};
// The derived class declares no hook of its own. A check that looked only at what a class itself
// declares would pass it over, and its count would stay at 0.
BRAWL_COMPONENT(InheritedExitCounter)

TEST(Bodies, ComponentsOverridingOneHookOrInheritingItHearTheirTrigger) {
    // The two counters sit on opposite sides of the same pair, one beside the trigger and one
    // beside the moving body, so the single exit must be delivered to both objects.
    testkit::Game g({{"scenes/Main.json", R"({"objects": [
      {"name": "Gate", "components": [{"type": "Collider", "is_trigger": true, "size": [2, 2, 2]}, {"type": "ExitCounter"}]},
      {"name": "Runner", "position": [-3, 0, 0], "components": [{"type": "Rigidbody", "use_gravity": false},
          {"type": "Collider", "shape": "sphere", "radius": 0.25}, {"type": "InheritedExitCounter"}]}]})"}});
    g.frames(1);
    g.find("Runner")->get_component<engine::Rigidbody>()->set_velocity({6, 0, 0});
    g.seconds(2);
    EXPECT_EQ(g.find("Gate")->get_component<ExitCounter>()->exits, 1);
    EXPECT_EQ(g.find("Runner")->get_component<InheritedExitCounter>()->exits, 1);
}

TEST(Bodies, CopiesJoinTheWorldAndDestroyedObjectsLeaveIt) {
    // The scene starts empty, so whatever the queries find can only come from the crate made
    // below.
    testkit::Game g({{"scenes/Main.json", R"({"objects": []})"},
                     {"templates/Crate.json", R"({"components": [{"type": "Collider", "size": [1, 1, 1]}]})"}});
    auto* a = engine::instantiate(engine::Template{"Crate"}, {3, 0, 0}, glm::quat(1, 0, 0, 0));
    // No frame runs between the copy and this query: a new object's collider must be in the world
    // as soon as instantiate returns.
    EXPECT_EQ(engine::physics::overlap_sphere({3, 0, 0}, 0.1f).size(), 1u);
    engine::destroy(a);
    // The frame gives the destruction time to take effect. The test makes no demand on what a
    // query returns between destroy and the end of that frame.
    g.frames(1);
    EXPECT_TRUE(engine::physics::overlap_sphere({3, 0, 0}, 0.1f).empty());
}

TEST(Bodies, ADisabledColliderIsNeitherFoundNorHit) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": [{"name": "Wall", "components": [{"type": "Collider", "size": [1, 4, 4]}]}]})"}});
    auto* wall = g.find("Wall")->get_component<engine::Collider>();
    engine::RaycastHit hit;
    EXPECT_TRUE(engine::physics::raycast({-5, 0, 0}, {1, 0, 0}, hit, 10));
    // The wall is 1 thick and centred on the origin, so its near face is at x = -0.5, which is 4.5
    // from the ray's start at -5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // Both queries below follow without a frame, so disabling must take the collider out of the
    // world at once. The same ray that just hit is cast again, which leaves the flag as the only
    // difference.
    wall->set_enabled(false);
    EXPECT_FALSE(engine::physics::raycast({-5, 0, 0}, {1, 0, 0}, hit, 10));
    EXPECT_TRUE(engine::physics::overlap_sphere({0, 0, 0}, 1).empty());
}

TEST(Bodies, QueriesFilterByLayerNames) {
    testkit::Game g({{"settings.json", R"({"layers": {"8": "Head", "9": "Body"}})"},
                     {"scenes/Main.json", R"({"objects": [
      {"name": "Head", "layer": "Head", "components": [{"type": "Collider", "is_trigger": true, "shape": "sphere", "radius": 0.3}]},
      {"name": "Body", "layer": "Body", "components": [{"type": "Collider", "shape": "sphere", "radius": 0.3}]},
      {"name": "Hidden", "layer": "Ignore Raycast", "position": [0, 0, -3], "components": [{"type": "Collider", "size": [4, 4, 1]}]}]})"}});
    // Head and Body are spheres around the same point, so the mask alone decides which is found.
    // Head is a trigger, which shows that overlap queries report triggers too.
    auto heads = engine::physics::overlap_sphere({0, 0, 0}, 0.2f, engine::physics::layer_mask({"Head"}));
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0]->game_object().name(), "Head");
    EXPECT_EQ(engine::physics::overlap_sphere({0, 0, 0}, 0.2f).size(), 2u);
    engine::RaycastHit hit;
    // The ray runs from z = -6 to z = -3.2 and would enter the near face of Hidden at z = -3.5, so
    // only its layer keeps it from being hit. The two spheres begin at z = -0.3, beyond its reach.
    EXPECT_FALSE(engine::physics::raycast({0, 0, -6}, {0, 0, 1}, hit, 2.8f));
    // An unknown name adds no bit, so a mask built from it alone matches no layer. The log line is
    // what tells the caller about the misspelt name.
    EXPECT_EQ(engine::physics::layer_mask({"NoSuchLayer"}), 0u);
    EXPECT_TRUE(g.logged("unknown physics layer 'NoSuchLayer'"));
}

TEST(Bodies, NonFiniteValuesAreRefusedAndLoggedOncePerObject) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": [{"name": "Box", "components": [{"type": "Rigidbody", "use_gravity": false}, {"type": "Collider"}]}]})"}});
    auto* rb = g.find("Box")->get_component<engine::Rigidbody>();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // A finite velocity goes in first, so that a refused value can be seen to leave the old one in
    // place rather than reset it to zero.
    rb->set_velocity({1, 0, 0});
    // The bad value moves through x, y and z, so a check of one component, or one that looks for
    // NaN but not for infinities, would fail the test.
    for (glm::vec3 bad : {glm::vec3(nan, 0, 0), glm::vec3(0, inf, 0), glm::vec3(0, 0, -inf)}) {
        rb->set_velocity(bad);
        rb->add_force(bad);
        rb->add_force(bad, engine::ForceMode::Impulse);
        rb->add_relative_torque(bad);
    }
    EXPECT_EQ(rb->velocity(), glm::vec3(1, 0, 0));
    // Forces may only take effect during a step, so a bad one that slipped through might not show
    // in the velocity read above; after these frames it would have spoiled the position.
    g.frames(3);
    EXPECT_TRUE(std::isfinite(g.find("Box")->transform().position().x));
    int refusals = 0;
    for (auto& l : g.rt().log_lines()) refusals += l.find("refused a non-finite") != std::string::npos;
    // Three bad vectors through four calls make twelve refusals, yet one line is expected, which
    // keeps a body that is fed bad values in a loop from flooding the log.
    EXPECT_EQ(refusals, 1);
}

TEST(Bodies, ABodyInTheSlotOfARefusedOneIsToldAboutItsOwnRefusal) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": [{"name": "Old", "components": [{"type": "Rigidbody"}]}]})"}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto* old_body = g.find("Old")->get_component<engine::Rigidbody>();
    // The handle is copied out now because the component goes away with its object below, and the
    // old index is needed afterwards for the comparison.
    const engine::Handle old_handle = old_body->handle();
    old_body->set_velocity({nan, 0, 0});
    engine::destroy(g.find("Old"));
    g.frames(1);
    engine::GameObject* fresh = engine::create_object("New");
    auto& body = fresh->add_component<engine::Rigidbody>();
    // The test means something only if the index is reused: a note "already warned" kept by index
    // alone would then silence the new body. The assertion stops the test if the slot turns out to
    // be a different one.
    ASSERT_EQ(body.handle().index, old_handle.index) << "the freed slot is taken again";
    body.set_velocity({nan, 0, 0});
    EXPECT_TRUE(g.logged("refused a non-finite velocity on Old"));
    EXPECT_TRUE(g.logged("refused a non-finite velocity on New"));
}

TEST(Bodies, SwitchingToDynamicLetsAnImpulseChangeVelocityByJOverM) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": [{"name": "Car", "components": [
        {"type": "Rigidbody", "is_kinematic": true, "use_gravity": false, "mass": 4}, {"type": "Collider"}]}]})"}});
    auto* rb = g.find("Car")->get_component<engine::Rigidbody>();
    rb->add_force({100, 0, 0});
    g.seconds(0.5);
    // The comparison is exact on purpose: a kinematic body must not drift even slightly under the
    // force.
    EXPECT_EQ(g.find("Car")->transform().position(), glm::vec3(0.0f));
    rb->set_kinematic(false);
    rb->add_force({20, 0, 0}, engine::ForceMode::Impulse);
    // The impulse of 20 on a mass of 4 gives 20 / 4 = 5, and it is read without a frame in
    // between, so the change must be immediate.
    EXPECT_NEAR(rb->velocity().x, 5.0f, 1e-4f);
}

}  // namespace

namespace {

TEST(Bodies, ALayerChangeReachesCollidersAlreadyInTheWorld) {
    testkit::Game g({{"settings.json", R"({"layers": {"8": "Head"}})"},
                     {"scenes/Main.json", R"({"objects": [{"name": "Ball", "components": [{"type": "Collider", "shape": "sphere"}]}]})"}});
    const auto head = engine::physics::layer_mask({"Head"});
    // The empty result shows that the ball starts on another layer, so the later hit can only be
    // due to the change.
    EXPECT_TRUE(engine::physics::overlap_sphere({0, 0, 0}, 0.1f, head).empty());
    // The collider already exists with its first layer. The new one has to be passed on to it, and
    // at once, since the query below runs before another frame.
    g.find("Ball")->set_layer(engine::physics::name_to_layer("Head"));
    EXPECT_EQ(engine::physics::overlap_sphere({0, 0, 0}, 0.1f, head).size(), 1u);
}

}  // namespace

namespace {

// The build settings name a layer and keep it apart from others: a sensor that hears only the
// player, whatever order the settings file lists its keys in.
TEST(Bodies, IgnoredLayerPairsNamedInTheSettingsKeepTheirCollidersApart) {
    // The pairs stand before the table that gives their names numbers, so they cannot be resolved
    // in a single pass in file order. The second pair sets a layer apart from itself.
    testkit::Game g({{"settings.json", R"({"ignored_layer_collisions": [["Sensors", "Default"], ["Sensors", "Sensors"]],
                                           "layers": {"10": "Player", "14": "Sensors"}})"},
                     {"scenes/Main.json", R"({"objects": [
      {"name": "Zone", "layer": "Sensors", "components": [{"type": "Collider", "is_trigger": true, "size": [4, 4, 4]},
                                                          {"type": "ContactLog"}]},
      {"name": "Hero", "layer": "Player", "components": [{"type": "Rigidbody", "use_gravity": false},
                                                         {"type": "Collider", "shape": "sphere", "radius": 0.3}]},
      {"name": "Crate", "components": [{"type": "Rigidbody", "use_gravity": false}, {"type": "Collider", "size": [0.5, 0.5, 0.5]}]}]})"}});
    EXPECT_FALSE(engine::physics::layers_collide(14, 0));
    EXPECT_FALSE(engine::physics::layers_collide(14, 14));
    EXPECT_TRUE(engine::physics::layers_collide(14, 10));
    // Zone, Hero and Crate all start around the origin and overlap, so position cannot explain why
    // one is heard and the other is not; only the layer pairs can.
    g.frames(3);
    const auto& seen = g.find("Zone")->get_component<ContactLog>()->seen;
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "trigger_enter:Hero");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "trigger_enter:Crate"), 0);
}

}  // namespace

namespace {

// Parts of a body follow it, and a part moved within the body is placed anew, at any depth.
TEST(Bodies, PartsFollowTheirBodyAndMovesInsideTheBodyPlaceThem) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": [
      {"name": "Car", "components": [{"type": "Rigidbody", "is_kinematic": true}], "children": [
        {"name": "Frame", "position": [0, 0, 2], "children": [
          {"name": "Door", "position": [1, 0, 0], "components": [{"type": "Collider", "size": [0.2, 0.2, 0.2]}]}]}]}]})"}});
    auto door_at = [&](glm::vec3 p) {
        auto hits = engine::physics::overlap_sphere(p, 0.05f);
        // The count is tested first, so hits[0] is read only when it exists. Comparing addresses
        // ties the hit to the Door object itself, and demanding one hit rules out a second
        // collider at that place.
        return hits.size() == 1 && &hits[0]->game_object() == g.find("Car/Frame/Door");
    };
    g.frames(2);
    EXPECT_TRUE(door_at({1, 0, 2}));
    g.find("Car")->transform().set_position({10, 0, 0});
    g.frames(2);
    // The offsets add up along the chain: 10 from Car, then 2 in z from Frame and 1 in x from
    // Door, giving (11, 0, 2).
    EXPECT_TRUE(door_at({11, 0, 2}));
    g.find("Car/Frame")->transform().set_local_position({0, 0, 5});  // a move inside the body
    g.frames(2);
    EXPECT_TRUE(door_at({11, 0, 5}));
    // Without this check, a collider left behind at the old place beside the new one would go
    // unnoticed.
    EXPECT_FALSE(door_at({11, 0, 2}));
    g.find("Car/Frame/Door")->transform().set_local_position({-1, 0, 0});
    g.find("Car")->transform().set_position({20, 0, 0});  // both in one frame
    g.frames(2);
    // Car at 20 and Door at -1 give x = 19, and Frame keeps z = 5. Losing the body's move would
    // leave x = 9, and losing the part's move would give x = 21.
    EXPECT_TRUE(door_at({19, 0, 5}));
}

}  // namespace

namespace {

// A component out of the world keeps nothing of the record it had, even once another component
// holds that record's place; back in, it gets a record of its own.
TEST(Bodies, AComponentOutOfTheWorldIsNotConfusedWithTheOneThatTookItsPlace) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": [
      {"name": "Cart", "components": [{"type": "Rigidbody", "use_gravity": false}], "children": [
        {"name": "Bin", "components": [{"type": "Collider", "size": [1, 1, 1]}]}]}]})"},
                     {"templates/Sled.json", R"({"components": [{"type": "Rigidbody", "use_gravity": false},
                                                  {"type": "Collider", "size": [2, 2, 2]}]})"}});
    auto* cart = g.find("Cart")->get_component<engine::Rigidbody>();
    auto* bin = g.find("Cart/Bin")->get_component<engine::Collider>();
    // The velocities of cart and sled differ in direction, so the checks below can tell whose
    // record an answer came from.
    cart->set_velocity({0, 0, 1});
    cart->set_enabled(false);
    bin->set_enabled(false);
    // The last places freed are the ones taken next: the sled's body and collider get them.
    engine::GameObject* sled_object = engine::instantiate(engine::Template{"Sled"}, {10, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* sled = sled_object->get_component<engine::Rigidbody>();
    auto* rail = sled_object->get_component<engine::Collider>();
    sled->set_velocity({1, 0, 0});
    // Read through its old place, the cart would report the sled's (1, 0, 0), and the bin below
    // would report extents of 1 instead of 0. Out of the world, each must answer with an empty
    // value.
    EXPECT_EQ(cart->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(bin->attached_rigidbody(), nullptr);
    EXPECT_EQ(bin->bounds().extents, glm::vec3(0.0f));
    EXPECT_EQ(rail->attached_rigidbody(), sled);
    EXPECT_NEAR(rail->bounds().extents.x, 1.0f, 1e-4f);
    EXPECT_EQ(sled->velocity(), glm::vec3(1, 0, 0));

    cart->set_enabled(true);
    bin->set_enabled(true);
    // The bin has to find its own body again and not the sled's, which still holds the place the
    // cart once had. Its extents return to 0.5, half its size of 1.
    EXPECT_EQ(bin->attached_rigidbody(), cart);
    EXPECT_NEAR(bin->bounds().extents.x, 0.5f, 1e-4f);
    EXPECT_EQ(cart->velocity(), glm::vec3(0.0f));  // a new body starts at rest
    // The cart's return must not write into the sled's record either, so its speed is checked once
    // more.
    EXPECT_EQ(sled->velocity(), glm::vec3(1, 0, 0));
}

}  // namespace
