// Every level and every mission it sets up, as a player sees it once play begins and five seconds
// later: the level's play camera shows the scene, the hero stands in its view and nothing solid
// stands between the two. The rescues are watched so all the way, played by the human-like player.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>

#include "autopilot/Autopilot.h"
#include "engine/physics.h"
#include "flow/LevelIntro.h"
#include "missions/RescueController.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "runtime/content/content.h"
#include "runtime/content/missions.h"
#include "runtime/live/view.h"
#include "runtime/runtime.h"
#include "testkit/level_player.h"

namespace {

constexpr const char* play_camera = "Level/Main Camera";
constexpr float hero_half_height = 0.9f;  // the hero's capsule, about its centre
// The page's landscape screen, the narrowest it draws the game in (a phone's is wider).
constexpr float screen_aspect = 16.0f / 9.0f;

std::string where(const glm::vec3& p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
}

// What is wrong with the view at this moment, or "" when the player sees the hero.
std::string view_fault(engine::Runtime& rt) {
    engine::Camera* cam = engine::live::active_camera(rt);
    if (!cam) return "no camera shows the scene";
    if (cam->game_object().path() != play_camera) return cam->game_object().path() + " shows the scene instead of " + play_camera;
    engine::GameObject* hero = rt.find_with_tag("Player");
    if (!hero) return "the hero is not in the scene";
    const engine::Transform& eye = cam->transform();
    const glm::vec3 from = eye.position();
    const glm::vec3 centre = hero->transform().position();
    const float tan_v = std::tan(glm::radians(cam->field_of_view) / 2);
    for (float up : {-hero_half_height, 0.0f, hero_half_height}) {
        const glm::vec3 local = eye.inverse_transform_point(centre + glm::vec3(0, up, 0));
        if (local.z < cam->near_clip || std::abs(local.y) > local.z * tan_v || std::abs(local.x) > local.z * tan_v * screen_aspect)
            return "the hero's point " + where(centre + glm::vec3(0, up, 0)) + " is out of the view of the camera at " + where(from) +
                   " (in the camera's axes " + where(local) + ")";
    }
    for (engine::Collider* c : engine::physics::overlap_sphere(from, cam->near_clip))
        if (!c->is_trigger()) return "the camera at " + where(from) + " stands inside " + c->game_object().path();
    const glm::vec3 chest = centre + glm::vec3(0, hero_half_height / 2, 0);
    engine::RaycastHit hit;
    if (!engine::physics::raycast(from, glm::normalize(chest - from), hit, glm::distance(from, chest) + 1))
        return "a ray from the camera at " + where(from) + " to the hero's chest hits nothing";
    if (&hit.collider->game_object().root() != &hero->root())
        return hit.collider->game_object().path() + " stands between the camera at " + where(from) + " and the hero";
    return "";
}

// Whether an opening shot is running: the level's intro, or a rescue's cutscene camera.
bool opening_shot(engine::Runtime& rt) {
    for (engine::Component* c : rt.live_components()) {
        if (auto* intro = dynamic_cast<LevelIntro*>(c); intro && intro->is_active_and_enabled()) return true;
        if (auto* rescue = dynamic_cast<RescueController*>(c); rescue && rescue->SmoothCamera && rescue->SmoothCamera->active_in_hierarchy())
            return true;
    }
    return false;
}

// The level played from its Play button, the view checked when play begins and five seconds on.
void check_mission(const std::string& scene, int mission) {
    SCOPED_TRACE(scene + " mission " + std::to_string(mission));
    testkit::LevelPlayer run(scene, mission);
    const char* play = "Level/Canvas/CAdd/PlayButton";
    ASSERT_TRUE(run.watch_until([&] { return run.shown(play); }, 40) && run.tap(play)) << "the Play button never shows";
    // Play begins once the controls are up and the opening shot has handed over to the mission.
    engine::Runtime& rt = run.g->rt();
    const auto playing = [&] { return run.shown("Level/Canvas/Controls") && rt.find_with_tag("Player") && !opening_shot(rt); };
    ASSERT_TRUE(run.watch_until(playing, 60)) << "play never begins";
    run.g->frames(1);  // rays see where the game put the hero once a physics step has run
    EXPECT_EQ(view_fault(rt), "") << "when play begins";
    // Five seconds of play: a cutscene the mission shows on the way does not count.
    const int frames = 5 * rt.options().fps;
    for (int played = 0; played < frames && run.watch_until(playing, 30); ++played) run.g->frames(1);
    EXPECT_EQ(view_fault(rt), "") << "five seconds into play";
}

TEST(PlayCamera, EveryMissionOfEveryLevelShowsTheHeroThroughThePlayCamera) {
    const auto content = engine::Content::load(testkit::source_path("content"));
    int checked = 0;
    for (int scene = 0; scene < static_cast<int>(content->build().size()); ++scene) {
        const auto missions = engine::level_missions(*content, scene);
        for (int mission = 0; missions && mission < 10; ++mission) {
            if (!missions->plays(mission)) continue;
            check_mission(content->build()[static_cast<size_t>(scene)], mission);
            ++checked;
        }
    }
    EXPECT_GE(checked, 15) << "the jail's, the City's and the Rescue's missions";
}

// A rescue played from its Play button to its end by the expert (who gets everywhere first) or the
// human-like player (who turns late, overshoots and takes the giant form when it is offered):
// whenever the play camera shows, the hero stands in its view with nothing solid in between. The
// first fault, or "" when none.
std::string rescue_view_fault(int mission, uint64_t seed, const autopilot::Profile& profile, int& looks) {
    auto g = testkit::Game::from_folder(testkit::source_path("content"),
                                        nlohmann::json{{"scene", "Rescue"}, {"mission", mission}, {"seed", seed}}.dump());
    engine::Runtime& rt = g->rt();
    autopilot::Plan plan;
    plan.whole_game = false;
    plan.mission = mission;
    plan.retries = 0;
    plan.profile = profile;
    plan.seed = seed;
    autopilot::Autopilot pilot(rt, plan);
    rt.set_input(&pilot);
    // A fault counts when it holds at two looks in a row: a hero just put somewhere (a cutscene's
    // end) is seen by rays only once a physics step has run.
    std::string fault, last;
    while (!pilot.done() && fault.empty() && rt.real_time() < 240) {
        g->frames(1);
        // Through the transformation too, when the controls hide and the hero walks on.
        engine::Camera* cam = engine::live::active_camera(rt);
        if (rt.frame_count() % 3 != 0 || !cam || cam->game_object().path() != play_camera || opening_shot(rt)) continue;
        // Once the hero has come in, only a cutscene takes him away, and it shows its own camera:
        // the play camera on an empty street is a cutscene cut short by another (a place reached
        // while the opening shot still ran).
        if (!rt.find_with_tag("Player")) {
            if (looks > 0) fault = "at " + std::to_string(rt.game_time()) + " s: the play camera shows with the hero away";
            continue;
        }
        ++looks;
        const std::string now = view_fault(rt);
        if (!now.empty() && !last.empty()) fault = "at " + std::to_string(rt.game_time()) + " s: " + now;
        last = now;
    }
    rt.set_input(nullptr);
    if (fault.empty() && (pilot.results().empty() || pilot.results().front().result != "success")) fault = "the rescue was not won";
    return fault;
}

TEST(PlayCamera, EveryRescueShowsTheHeroAllTheWayToSafety) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr uint64_t human_seeds = 2;
#else
    constexpr uint64_t human_seeds = 8;
#endif
    // The rescues that end in a success; 4 is a cinematic and 5 sets nothing up.
    for (int mission : {0, 1, 2, 3, 6}) {
        for (uint64_t seed = 0; seed <= human_seeds; ++seed) {
            const bool expert = seed == 0;
            const std::string who = expert ? "the expert" : "the human-like player, seed " + std::to_string(seed);
            int looks = 0;
            const std::string fault =
                rescue_view_fault(mission, expert ? 1 : seed, expert ? autopilot::Profile::expert() : autopilot::Profile::human(), looks);
            EXPECT_EQ(fault, "") << "Rescue mission " << mission << " played by " << who;
            if (fault.empty()) {
                EXPECT_GT(looks, 100) << "Rescue mission " << mission << " played by " << who << ": the play camera hardly showed";
            }
        }
    }
}

}  // namespace
