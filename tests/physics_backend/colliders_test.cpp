// Colliders in and out of the world, the layer matrix, and handles that outlive what they named.
#include <gtest/gtest.h>

#include <vector>

#include "physics_helpers.h"

namespace engine::backend::physics::test {
namespace {

// Drives PhysicsWorld through its public calls: colliders and bodies are disabled, reshaped,
// moved, relayered and destroyed, and the result is read back from overlap queries, raycasts,
// bounds, step events and poses. Many queries follow an edit with no step between, so the edit has
// to show at once, while events describe a step and are looked at after one. Each test builds its
// own world and shares nothing with the next. The later tests hold on to handles after what they
// named is gone, and expect calls on them to fail by return value rather than reach whatever took
// the slot.
bool any_events(const StepEvents& e) { return !e.collisions.empty() || !e.triggers.empty(); }

TEST(Colliders, ADisabledColliderIsNeitherFoundNorTouched) {
    PhysicsWorld w;
    ColliderId ground = add_floor(w);
    // The zone is disabled before it is created, while the floor is created enabled and switched
    // off afterwards, so both ways of disabling are covered.
    ColliderDef zone_def = collider(box(glm::vec3(1.0f)), {{0, 1, 0}});
    zone_def.trigger = true;
    zone_def.enabled = false;
    ColliderId zone = w.create_collider(zone_def);
    ASSERT_TRUE(w.set_collider_enabled(ground, false));
    EXPECT_FALSE(w.collider_enabled(ground));

    std::vector<ColliderHit> hits;
    w.overlap_sphere({3, -0.5f, 0}, 0.1f, all_layers, hits);
    EXPECT_TRUE(hits.empty());
    w.overlap_sphere({0, 1, 0}, 0.1f, all_layers, hits);
    EXPECT_TRUE(hits.empty());
    RayHit hit;
    EXPECT_FALSE(w.raycast({3, 5, 0}, {0, -1, 0}, 10.0f, all_layers, hit));
    // Bounds of a disabled collider shrink to a point at its position, here the floor's centre;
    // enabled again further down, the same floor reports its real top corner (10, 0, 10).
    Aabb b = w.bounds(ground);
    EXPECT_EQ(b.min, glm::vec3(0, -0.5f, 0));
    EXPECT_EQ(b.max, glm::vec3(0, -0.5f, 0));

    // The ball starts inside the disabled zone and above the disabled floor, so either one still
    // taking part would show as an event or as a stopped fall. Fifty steps are about one second,
    // enough to drop some 4.9 units from y = 1.
    BodyId ball = w.create_body(body_at({0, 1, 0}));
    w.create_collider(collider(sphere(0.5f)), ball);
    for (int i = 0; i < 50; ++i) {
        w.step(step_length);
        EXPECT_FALSE(any_events(w.events()));
    }
    EXPECT_LT(w.pose(ball).position.y, -1.0f);

    ASSERT_TRUE(w.set_collider_enabled(ground, true));
    w.overlap_sphere({3, -0.5f, 0}, 0.1f, all_layers, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, ground);
    EXPECT_TRUE(w.raycast({3, 5, 0}, {0, -1, 0}, 10.0f, all_layers, hit));
    EXPECT_EQ(w.bounds(ground).max, glm::vec3(10, 0, 10));
    // Enabling is per collider: bringing the floor back must not bring back the zone.
    EXPECT_FALSE(w.collider_enabled(zone));
}

TEST(Colliders, ADisabledPartLeavesItsBodyTheRest) {
    PhysicsWorld w;
    add_floor(w);
    BodyId body = w.create_body(body_at({0, 1, 0}));
    // Relative to the body, the low part spans y from -1 to -0.5 and the high part from 0 to 0.5.
    // With the low part still solid the body would stay at y = 1, where it starts; without it the
    // body comes to rest at y = 0.
    ColliderId low = w.create_collider(collider(box({0.5f, 0.25f, 0.5f}), {{0, -0.75f, 0}}), body);
    ColliderId high = w.create_collider(collider(box({0.5f, 0.25f, 0.5f}), {{0, 0.25f, 0}}), body);
    ASSERT_TRUE(w.set_collider_enabled(low, false));
    std::vector<ColliderHit> hits;
    // The body is at y = 1, so this probe sits at the low part's centre (1 - 0.75) and the next
    // one at the high part's (1 + 0.25).
    w.overlap_sphere({0, 0.25f, 0}, 0.1f, all_layers, hits);
    EXPECT_TRUE(hits.empty());
    w.overlap_sphere({0, 1.25f, 0}, 0.1f, all_layers, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, high);
    run(w, 100);
    EXPECT_NEAR(w.pose(body).position.y, 0.0f, 0.02f);  // resting on the high part's bottom
}

TEST(Colliders, ADisabledBodyStaysPutAndOutOfTheWorld) {
    PhysicsWorld w;
    BodyDef d = body_at({0, 5, 0});
    d.enabled = false;
    BodyId body = w.create_body(d);
    w.create_collider(collider(sphere(0.5f)), body);
    // At y = 5.5 the probe below meets three shapes once the body is enabled: the ball's top (4.5
    // to 5.5), this sensor (5 to 7) and the zone (2 to 8). Until then it may find the zone alone.
    ColliderDef sensor = collider(sphere(1.0f), {{0, 1, 0}});
    sensor.trigger = true;
    w.create_collider(sensor, body);
    ColliderDef zone = collider(box(glm::vec3(3.0f)), {{0, 5, 0}});
    zone.trigger = true;
    w.create_collider(zone);
    run(w, 20);
    EXPECT_EQ(w.pose(body).position, glm::vec3(0, 5, 0));
    std::vector<ColliderHit> hits;
    w.overlap_sphere({0, 5.5f, 0}, 0.1f, all_layers, hits);
    EXPECT_EQ(hits.size(), 1u);  // only the zone
    EXPECT_TRUE(w.events().triggers.empty());

    ASSERT_TRUE(w.set_body_enabled(body, true));
    w.overlap_sphere({0, 5.5f, 0}, 0.1f, all_layers, hits);
    EXPECT_EQ(hits.size(), 3u);
    w.step(step_length);
    // Exactly two also means that the ball and the sensor, which overlap each other on the same
    // body, make no pair.
    EXPECT_EQ(w.events().triggers.size(), 2u);  // the ball and the sensor enter the zone
    EXPECT_LT(w.pose(body).position.y, 5.0f);
}

TEST(Colliders, ChangeKindAndShapeInPlace) {
    PhysicsWorld w;
    add_floor(w);
    BodyId body = w.create_body(body_at({0, 2, 0}));
    ColliderId part = w.create_collider(collider(sphere(0.5f)), body);
    ASSERT_TRUE(w.set_trigger(part, true));
    run(w, 60);
    EXPECT_LT(w.pose(body).position.y, -1.0f);  // a trigger holds nothing up
    ASSERT_TRUE(w.set_trigger(part, false));
    // The new box has a half height of 1, so it rests at y = 1, where the old sphere would have
    // rested at 0.5. The height therefore tells which shape is in use.
    ASSERT_TRUE(w.set_shape(part, box({0.5f, 1.0f, 0.5f})));
    // The body has fallen through the floor and is still moving fast, so both its pose and its
    // velocity are put back before the second landing.
    w.set_pose(body, {{0, 3, 0}});
    w.set_velocity(body, {0, 0, 0});
    run(w, 100);
    EXPECT_NEAR(w.pose(body).position.y, 1.0f, 0.02f);
    EXPECT_FALSE(w.set_shape(part, plane()));  // planes are static only
}

TEST(Colliders, AMovedStaticColliderIsFoundWhereItWent) {
    PhysicsWorld w;
    ColliderId post = w.create_collider(collider(box(glm::vec3(0.5f))));
    ASSERT_TRUE(w.set_collider_pose(post, {{20, 0, 0}}));
    std::vector<ColliderHit> hits;
    // Looked up with no step since the move: the new place must answer and the old one must be
    // empty straight away.
    w.overlap_sphere({20, 0, 0}, 0.1f, all_layers, hits);
    EXPECT_EQ(hits.size(), 1u);
    w.overlap_sphere({0, 0, 0}, 0.1f, all_layers, hits);
    EXPECT_TRUE(hits.empty());
}

TEST(Colliders, AMovedPartMovesWithItsBody) {
    PhysicsWorld w;
    BodyDef d = weightless_at({0, 0, 0});
    BodyId body = w.create_body(d);
    w.create_collider(collider(sphere(0.5f)), body);
    ColliderId hand = w.create_collider(collider(sphere(0.2f), {{1, 0, 0}}), body);
    // The body sits at the origin, so the part's offset within the body is also the world position
    // to probe.
    ASSERT_TRUE(w.set_collider_pose(hand, {{0, 0, 2}}));
    std::vector<ColliderHit> hits;
    w.overlap_sphere({0, 0, 2}, 0.05f, all_layers, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, hand);
    // The probe at the hand's old place is clear of the other part too, whose radius is 0.5, so a
    // hit here could come from a stale hand alone.
    w.overlap_sphere({1, 0, 0}, 0.05f, all_layers, hits);
    EXPECT_TRUE(hits.empty());
}

TEST(LayerMatrix, FiltersContactsAndTriggerPairs) {
    for (bool collide : {true, false}) {
        SCOPED_TRACE(collide);
        PhysicsWorld w;
        ASSERT_TRUE(w.set_layers_collide(8, 9, collide));
        // Set as (8, 9) and read as (9, 8): the matrix has to be symmetric.
        EXPECT_EQ(w.layers_collide(9, 8), collide);
        ColliderDef ground = collider(box({10, 0.5f, 10}), {{0, -0.5f, 0}});
        ground.layer = 9;
        w.create_collider(ground);
        ColliderDef zone = collider(box(glm::vec3(1.0f)), {{0, 1, 0}});
        zone.trigger = true;
        zone.layer = 9;
        w.create_collider(zone);
        BodyId ball = w.create_body(body_at({0, 1, 0}));
        ColliderDef ball_def = collider(sphere(0.5f));
        ball_def.layer = 8;
        w.create_collider(ball_def, ball);
        size_t collisions = 0, triggers = 0;
        for (int i = 0; i < 60; ++i) {
            w.step(step_length);
            collisions += w.events().collisions.size();
            triggers += w.events().triggers.size();
        }
        // A collision is reported when it begins, so a landing counts once. Trigger events also
        // repeat as stays, hence the looser check on the next line.
        EXPECT_EQ(collisions, collide ? 1u : 0u);
        EXPECT_EQ(triggers > 0, collide);
        // Sixty steps either leave the ball resting at 0.5 or let it fall about 7 units, so 0.4
        // separates the two outcomes clearly.
        EXPECT_EQ(w.pose(ball).position.y > 0.4f, collide);
    }
}

TEST(LayerMatrix, AChangeReachesPairsAlreadyTouching) {
    PhysicsWorld w;
    ColliderDef ground = collider(box({10, 0.5f, 10}), {{0, -0.5f, 0}});
    ground.layer = 9;
    w.create_collider(ground);
    BodyId ball = w.create_body(body_at({0, 0.5f, 0}));
    ColliderDef ball_def = collider(sphere(0.5f));
    ball_def.layer = 8;
    ColliderId ball_part = w.create_collider(ball_def, ball);
    run(w, 20);
    ASSERT_NEAR(w.pose(ball).position.y, 0.5f, 0.02f);
    // The contact already exists at this point. The change has to drop it, not just filter pairs
    // that form later.
    ASSERT_TRUE(w.set_layers_collide(8, 9, false));
    run(w, 20);
    EXPECT_LT(w.pose(ball).position.y, 0.0f);
    // And back: moved onto a layer that meets the ground, it lands again.
    ASSERT_TRUE(w.set_layer(ball_part, 3));
    // The ball has sunk below the surface by now, so it is lifted clear before it can land again.
    w.set_pose(ball, {{0, 1, 0}});
    run(w, 60);
    EXPECT_NEAR(w.pose(ball).position.y, 0.5f, 0.02f);
}

TEST(LayerMatrix, AppliesToEachPartOfABody) {
    PhysicsWorld w;
    ASSERT_TRUE(w.set_layers_collide(8, 9, false));
    ColliderDef ground = collider(box({10, 0.5f, 10}), {{0, -0.5f, 0}});
    ground.layer = 9;
    ColliderId ground_id = w.create_collider(ground);
    BodyId body = w.create_body(body_at({0, 1, 0}));
    ColliderDef ghost = collider(box({0.5f, 0.5f, 0.5f}), {{0, -0.5f, 0}});  // reaches lower
    ghost.layer = 8;
    w.create_collider(ghost, body);
    // The solid part's bottom is 0.5 below the body and the ghost's is 1 below. Resting at 0.5
    // means the ghost went through the ground; at 1 it would have been held.
    ColliderDef solid = collider(box({0.5f, 0.5f, 0.5f}), {{1, 0, 0}});
    solid.layer = 10;
    ColliderId solid_id = w.create_collider(solid, body);
    // The solid part is off to one side at x = 1, so its support would tip the body over and spoil
    // the height check if rotation were free.
    w.set_freeze_rotation(body, {true, true, true});
    int enters = 0;
    for (int i = 0; i < 100; ++i) {
        w.step(step_length);
        for (const CollisionEnter& e : w.events().collisions) {
            ++enters;
            EXPECT_EQ(e.a, ground_id);
            EXPECT_EQ(e.b, solid_id);
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_NEAR(w.pose(body).position.y, 0.5f, 0.02f);  // held by the solid part alone
}

TEST(Handles, ADestroyedHandleStaysInvalidWhenItsSlotIsReused) {
    PhysicsWorld w;
    BodyId old_body = w.create_body(body_at({0, 0, 0}, 1));
    ColliderId old_part = w.create_collider(collider(sphere(0.5f)), old_body);
    ASSERT_TRUE(w.destroy_body(old_body));
    EXPECT_FALSE(w.is_valid(old_body));
    EXPECT_FALSE(w.is_valid(old_part));  // went with its body

    BodyId body = w.create_body(body_at({5, 0, 0}, 2));
    ColliderId part = w.create_collider(collider(sphere(0.5f)), body);
    // The slots are reused, so old and new handles share an index and something besides the index
    // must tell them apart.
    EXPECT_EQ(body.index, old_body.index);
    EXPECT_EQ(part.index, old_part.index);
    EXPECT_FALSE(w.is_valid(old_body));
    EXPECT_FALSE(w.set_pose(old_body, {{9, 9, 9}}));
    EXPECT_FALSE(w.destroy_collider(old_part));
    // A stale body yields a null handle, not a static collider, which is what a default BodyId
    // gives in the last check of this test.
    EXPECT_TRUE(w.create_collider(collider(sphere(0.5f)), old_body).is_null());
    EXPECT_EQ(w.user_id(old_body), 0u);
    // The refused set_pose above must not have moved the body now living in the same slot.
    EXPECT_EQ(w.pose(body).position, glm::vec3(5, 0, 0));
    EXPECT_EQ(w.user_id(body), 2u);
    EXPECT_TRUE(w.is_valid(part));

    EXPECT_FALSE(w.is_valid(BodyId{}));
    EXPECT_FALSE(w.is_valid(ColliderId{}));
    EXPECT_TRUE(w.collider_body(w.create_collider(collider(sphere(1.0f)))).is_null());
}

TEST(Handles, ADestroyedColliderLeavesItsPairsWithoutAnExit) {
    PhysicsWorld w;
    ColliderDef zone = collider(box(glm::vec3(1.0f)));
    zone.trigger = true;
    ColliderId trigger = w.create_collider(zone);
    BodyDef d = weightless_at({0, 0, 0});
    ColliderId ball = w.create_collider(collider(sphere(0.2f)), w.create_body(d));
    w.step(step_length);
    ASSERT_EQ(w.events().triggers.size(), 1u);
    ASSERT_TRUE(w.destroy_collider(ball));
    // Neither a stay nor an exit follows the destruction, so a caller that keeps track of who is
    // inside a trigger has to drop a destroyed collider itself.
    w.step(step_length);
    EXPECT_TRUE(w.events().triggers.empty());
    EXPECT_TRUE(w.is_valid(trigger));
}

}  // namespace
}  // namespace engine::backend::physics::test
