// A human-like player's eyes see characters only near the camera and inside its view; the
// expert's see every one on the level.
#include <gtest/gtest.h>

#include "autopilot/Eyes.h"
#include "autopilot/Profile.h"
#include "testkit/testkit.h"

namespace {

// The camera at the origin looks north (+z).
const char* scene = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 0, 0]},
  {"name": "Ahead", "tag": "Enemy", "position": [2, 0, 10]},
  {"name": "Far", "tag": "Enemy", "position": [0, 0, 40]},
  {"name": "Behind", "tag": "Enemy", "position": [0, 0, -5]},
  {"name": "Aside", "tag": "Enemy", "position": [10, 0, 1]},
  {"name": "Hidden", "tag": "Enemy", "active": false, "position": [0, 0, 5]}
]})";

std::vector<std::string> seen(autopilot::Eyes& eyes) {
    std::vector<std::string> names;
    for (const auto& c : eyes.visible("Enemy")) names.push_back(c.path);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(EyesView, TheHumanSeesWhatTheCameraShowsAndTheExpertEverything) {
    testkit::Game g({{"scenes/Main.json", scene}});
    g.frames(1);
    autopilot::Eyes eyes(g.rt());
    EXPECT_EQ(seen(eyes), (std::vector<std::string>{"Ahead", "Aside", "Behind", "Far"}));
    const auto human = autopilot::Profile::human();
    eyes.limit_view(human.view_distance, human.view_cos);
    EXPECT_EQ(seen(eyes), (std::vector<std::string>{"Ahead"}));
}

}  // namespace
