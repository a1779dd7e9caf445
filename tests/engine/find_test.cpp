// Finding objects by tag: what a walk of the scenes from the roots meets, in the order it meets
// them, however the scenes have changed since they loaded.
#include <gtest/gtest.h>

#include "engine/physics.h"
#include "fixtures.h"
#include "runtime/runtime.h"
#include "testkit/testkit.h"

namespace {

// Enemy tags sit on a root, a child and a grandchild below an object that has no such tag, so a
// search must go on past objects that do not match. C is inactive, which hides its tagged child
// C1. The template brings a tagged parent and child for the spawning step.
std::map<std::string, std::string> tagged_scene() {
    return {
        {"build.json", R"({"scenes": ["Yard"]})"},
        {"scenes/Yard.json", R"({"objects": [
            {"name": "A", "tag": "Enemy", "children": [
                {"name": "A1", "tag": "Enemy"},
                {"name": "A2", "children": [{"name": "A21", "tag": "Enemy"}]}]},
            {"name": "B", "tag": "Player"},
            {"name": "C", "active": false, "children": [{"name": "C1", "tag": "Enemy"}]},
            {"name": "D", "tag": "Enemy"}
        ]})"},
        {"templates/Thug.json", R"({"tag": "Enemy", "children": [{"name": "Fist", "tag": "Enemy"}]})"},
    };
}

// The walk the index stands for: depth first through the roots in order, skipping inactive subtrees.
std::vector<std::string> walked(engine::Runtime& rt, const std::string& tag) {
    std::vector<std::string> out;
    // A lambda cannot name itself, so it receives itself as the first argument in order to
    // recurse.
    auto walk = [&](auto& self, engine::GameObject& o) -> void {
        // Returning before the children are visited drops the whole subtree. Checking only the
        // object's own flag is enough, because its ancestors were checked on the way down.
        if (!o.active_self()) return;
        if (o.tag() == tag) out.push_back(o.path());
        for (engine::Transform* child : o.transform().children()) self(self, child->game_object());
    };
    for (engine::GameObject* r : rt.roots()) walk(walk, *r);
    return out;
}

// Gives paths instead of pointers, so results compare directly with walked() and a failure shows
// which objects differ.
std::vector<std::string> found(const std::string& tag) {
    std::vector<std::string> out;
    for (engine::GameObject* o : engine::find_all_with_tag(tag)) out.push_back(o->path());
    return out;
}

TEST(FindByTag, FindsWhatAWalkOfTheScenesMeetsInItsOrderThroughEveryKindOfChange) {
    testkit::Game g(tagged_scene());
    engine::Runtime& rt = g.rt();
    // Checks both lookups against a fresh walk: the full list including its order, and the single
    // lookup, which must give the first entry or null when there is none.
    auto same_as_walk = [&](const char* after) {
        for (const char* tag : {"Enemy", "Player", "Untagged"}) {
            const std::vector<std::string> expected = walked(rt, tag);
            EXPECT_EQ(found(tag), expected) << tag << " after " << after;
            engine::GameObject* first = engine::find_with_tag(tag);
            EXPECT_EQ(first ? first->path() : "", expected.empty() ? "" : expected.front()) << tag << " after " << after;
        }
    };
    same_as_walk("the load");
    // One answer written out by hand, so that the walk used as the yardstick is itself checked.
    // C/C1 is missing because C is inactive.
    EXPECT_EQ(found("Enemy"), (std::vector<std::string>{"A", "A/A1", "A/A2/A21", "D"}));

    // The steps build on each other, and the paths used later depend on the earlier moves: A1
    // becomes D/A1 here, and A then becomes D/A1/A.
    g.find("A/A1")->transform().set_parent(&g.find("D")->transform());
    same_as_walk("moving a child under a later root");
    g.find("A")->transform().set_parent(&g.find("D/A1")->transform());
    same_as_walk("moving a root under a grandchild");
    // D has no parent at this point, so this call asks for what already holds; the next one really
    // turns a child into a root.
    g.find("D")->transform().set_parent(nullptr);
    g.find("D/A1/A")->transform().set_parent(nullptr);
    same_as_walk("making children roots again");
    g.find("C")->set_active(true);
    same_as_walk("activating a parent");
    g.find("B")->set_tag("Enemy");
    g.find("C/C1")->set_tag("Player");
    same_as_walk("retagging");
    engine::instantiate(engine::Template{"Thug"}, {}, glm::quat(1, 0, 0, 0));
    // The second copy goes under B, where it is named Thug(Clone); the destroying step below finds
    // it by that path.
    engine::instantiate(engine::Template{"Thug"}, {}, glm::quat(1, 0, 0, 0), &g.find("B")->transform());
    same_as_walk("spawning copies");
    // Destroying D takes its child A1 along, while the second call removes only the Fist and
    // leaves its parent. The comparison waits for one frame to pass.
    engine::destroy(g.find("D"));
    engine::destroy(g.find("B/Thug(Clone)/Fist"));
    g.frames(1);
    same_as_walk("destroying");
    g.find("A")->set_active(false);
    same_as_walk("deactivating a root");
    EXPECT_EQ(engine::find_with_tag("Nobody"), nullptr);
}

TEST(FindByTag, ComponentLookupsAnswerByTypeAndBaseType) {
    // Two Recorders surround the other components, so the lookups must cope with a repeated type.
    // The list positions used below follow the order in this file.
    testkit::Game g({{"build.json", R"({"scenes": ["One"]})"},
                     {"scenes/One.json", R"({"objects": [{"name": "Box", "components": [
                         {"type": "Recorder"}, {"type": "Collider", "shape": "box"}, {"type": "Plain"}, {"type": "Recorder"}]}]})"}});
    engine::GameObject* box = g.find("Box");
    EXPECT_EQ(box->get_component<fixtures::Plain>(), box->components()[2].get());
    EXPECT_EQ(box->get_component<engine::Collider>(), box->components()[1].get());
    EXPECT_EQ(box->get_components<fixtures::Recorder>().size(), 2u);
    // Asking for the base type returns the four components listed in the scene; the object's
    // transform is not counted among them.
    EXPECT_EQ(box->get_components<engine::Component>().size(), 4u);
    EXPECT_EQ(box->get_component<engine::Rigidbody>(), nullptr);
    // The first component is a Recorder, so casting it to an unrelated type must give null instead
    // of a wrong pointer.
    EXPECT_EQ(box->components()[0]->as<fixtures::Plain>(), nullptr);
}

}  // namespace
