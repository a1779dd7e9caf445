// A `set` reaches what a field drives: the physics world's shapes and bodies follow the new
// value from the set's frame on, and a field the game's rules overwrite is refused with why.
#include <gtest/gtest.h>

#include "engine/physics.h"
#include "runtime/scenario.h"
#include "testkit/testkit.h"

namespace {

using nlohmann::json;

// Builds one set step. The nested braces of name and value pairs become JSON objects, and the
// value may be of any JSON kind.
json set_at(double at, const std::string& path, const std::string& component, const std::string& field, json value) {
    return {{"at", at}, {"set", {{"path", path}, {"component", component}, {"field", field}, {"value", std::move(value)}}}};
}

// The probe has a radius of its own, so a point must lie more than 0.05 outside a shape to count
// as untouched.
bool touched_at(const glm::vec3& p) { return !engine::physics::overlap_sphere(p, 0.05f).empty(); }

TEST(ScenarioSetEffect, AColliderSetChangesWhatItTouchesFromTheSetsFrameOn) {
    struct Case {
        const char* collider;  // the scene's Collider component
        const char* field;
        json value;
        glm::vec3 probe;
        // Whether the probe touches the collider before and after the set. The two differ in each
        // case, so a set without effect fails.
        bool before, after;
    };
    // The probes sit between the old and the new surface. At x 0.8 the probe is inside a sphere of
    // radius 1 and clear of one of 0.5. The corner point (0.45, 0.45, 0.45) is inside the unit box
    // but about 0.78 from its centre, which a sphere in its place leaves free. A capsule of height
    // 3 reaches up to 1.5 and so covers 1.3, while one of height 1 ends at 0.5.
    const Case cases[] = {
        {R"({"type": "Collider", "shape": "sphere", "radius": 1})", "radius", 0.5, {0.8f, 0, 0}, true, false},
        {R"({"type": "Collider", "shape": "sphere", "radius": 0.5})", "radius", 1, {0.8f, 0, 0}, false, true},
        {R"({"type": "Collider", "size": [1, 1, 1]})", "size", {2, 2, 2}, {0.8f, 0.8f, 0}, false, true},
        {R"({"type": "Collider", "size": [1, 1, 1]})", "center", {3, 0, 0}, {3, 0, 0}, false, true},
        {R"({"type": "Collider", "size": [1, 1, 1]})", "shape", "sphere", {0.45f, 0.45f, 0.45f}, true, false},
        {R"({"type": "Collider", "shape": "capsule", "radius": 0.25, "height": 1})", "height", 3, {0, 1.3f, 0}, false, true},
    };
    for (const Case& c : cases) {
        const std::string scene = std::string(R"({"objects": [{"name": "Ball", "components": [)") + c.collider + "]}]}";
        // Braces around a single step object make an array of one step.
        const json steps = {set_at(0.5, "Ball", "Collider", c.field, c.value)};
        testkit::Game g({{"scenes/Main.json", scene}}, json({{"steps", steps}}).dump());
        // Stops ahead of the set at 0.5 s, while the following second runs past it.
        g.frames(2);
        EXPECT_EQ(touched_at(c.probe), c.before) << c.collider << " before the set of " << c.field;
        g.seconds(1);
        EXPECT_EQ(touched_at(c.probe), c.after) << c.collider << " after the set of " << c.field;
    }
}

TEST(ScenarioSetEffect, ARigidbodySetReachesTheBodyInTheWorld) {
    struct Case {
        const char* field;
        json value;
        bool falls;
    };
    // The mass case is the control: the crate must go on falling, so a set that merely froze the
    // body would fail here.
    const Case cases[] = {{"is_kinematic", true, false}, {"use_gravity", false, false}, {"mass", 5, true}};
    for (const Case& c : cases) {
        const char* scene = R"({"objects": [{"name": "Crate", "position": [0, 10, 0],
            "components": [{"type": "Rigidbody"}, {"type": "Collider", "shape": "sphere", "radius": 0.25}]}]})";
        const json steps = {set_at(0, "Crate", "Rigidbody", c.field, c.value)};
        testkit::Game g({{"scenes/Main.json", scene}}, json({{"steps", steps}}).dump());
        // With gravity near 9.81, one second of fall covers about 4.9, from y 10 to about 5.1. The
        // bound of 9 separates that clearly from a crate that stays at 10.
        g.seconds(1);
        const float y = g.find("Crate")->transform().position().y;
        EXPECT_EQ(y < 9.0f, c.falls) << c.field << ": y " << y;
    }
}

TEST(ScenarioSetEffect, AFieldTheRulesOverwriteIsRefusedWithTheReason) {
    const json set = {{"path", "Gangster"}, {"component", "FighterEnemy"}, {"field", "hitBoxCollisionActiveTime"}, {"value", 1}};
    try {
        // No scene is loaded, so the refusal comes from the component type and the field, before
        // the path could be looked up.
        engine::Scenario::parse(json({{"steps", {{{"at", 1}, {"set", set}}}}}), "s.json");
        ADD_FAILURE() << "read";
    } catch (const engine::ContentError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "s.json: /steps/0/set/field: 'hitBoxCollisionActiveTime' (float) is not settable: the time left of the blow in "
                  "progress; each attack sets it from the fighter's attack table");
    }
}

// A body's mass above 0, its drags of 0 or more and a capsule's axis 0, 1 or 2: past them a set is
// refused with the field's range before it reaches the body or the shape.
TEST(ScenarioSetEffect, AValuePastAPhysicsFieldsRangeIsRefusedWithTheRange) {
    struct Case {
        const char* component;
        const char* field;
        json value;
        const char* range;  // empty: taken
    };
    // The bounds themselves count as inside: drag 0 and direction 2 are taken, while mass 0 falls
    // below its minimum of 0.001.
    const Case cases[] = {
        {"Rigidbody", "mass", 0, "0.001..10000"},     {"Rigidbody", "mass", -2, "0.001..10000"},
        {"Rigidbody", "mass", 2.5, ""},                 {"Rigidbody", "drag", -1, "0..1000"},
        {"Rigidbody", "angular_drag", -0.1, "0..1000"}, {"Rigidbody", "drag", 0, ""},
        {"Collider", "direction", 3, "0..2"},           {"Collider", "direction", -1, "0..2"},
        {"Collider", "direction", 2, ""},
    };
    for (const Case& c : cases) {
        const json steps = {set_at(1, "Crate", c.component, c.field, c.value)};
        // Stays empty when parsing accepts the set, which is what the cases without a range
        // expect.
        std::string why;
        try {
            engine::Scenario::parse(json({{"steps", steps}}), "s.json");
        } catch (const engine::ContentError& e) {
            why = e.what();
        }
        // For mass this gives 'mass' takes 0.001..10000. It is searched for inside the message, so
        // the rest of the wording may change freely.
        const std::string said = std::string("'") + c.field + "' takes " + c.range;
        if (*c.range) EXPECT_NE(why.find(said), std::string::npos) << c.field << " " << c.value << ": " << why;
        else EXPECT_EQ(why, "") << c.field << " " << c.value;
    }
}

}  // namespace
