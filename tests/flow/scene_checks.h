#pragma once
// Checks on a running test game's scene, shared by the flow and menu tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "testkit/testkit.h"

namespace flowtest {

// Whether the object at the path exists and is active in hierarchy.
inline bool shown(testkit::Game& g, const std::string& path) { return g.shown(path); }

// The text of the Text at the path, active or not.
inline std::string text_of(testkit::Game& g, const std::string& path) {
    engine::GameObject* obj = g.find(path);
    auto* text = obj ? obj->get_component<engine::Text>() : nullptr;
    return text ? text->text() : "<no text at " + path + ">";
}

// Sound events of a clip so far.
inline int sounds(const testkit::Game& g, const std::string& clip) {
    int n = 0;
    for (auto& e : g.events("sound")) n += e["clip"] == clip;
    return n;
}

// Taps the button at the path as a player would; false when the tap did nothing.
inline bool tap(testkit::Game& g, const std::string& path) {
    EXPECT_TRUE(g.find(path) && g.find(path)->get_component<engine::Button>()) << "no button at " << path;
    return g.tap(path);
}

// Whether the button at the path can be tapped.
inline bool interactable(testkit::Game& g, const std::string& path) {
    engine::GameObject* obj = g.find(path);
    auto* button = obj ? obj->get_component<engine::Button>() : nullptr;
    return button && button->interactable;
}

}  // namespace flowtest
