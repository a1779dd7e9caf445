/*
 * Plays a level by writing the joystick into the game's input state, tapping buttons and running
 * frames one at a time. The waits, runs and attacks all go through play_until, which lets a
 * callback set the input before each frame and stops on a condition or a time limit. Steering is
 * worked out again each frame from the current hero and camera, so moving targets and a turning
 * camera are followed. Results are read back from recorded events, log lines and on-screen text.
 */
#include "testkit/level_player.h"

#include "engine/transform.h"
#include "engine/ui.h"

namespace testkit {

LevelPlayer::LevelPlayer(const std::string& scene, int mission, std::string hero_path)
    : g(Game::from_folder(source_path("content"), nlohmann::json{{"scene", scene}, {"mission", mission}}.dump())),
      hero_path_(std::move(hero_path)) {}

// Rounds down: 0.5 s at 60 frames per second is 30 frames, and less than one frame's time gives 0.
int LevelPlayer::frames_for(double seconds) const { return static_cast<int>(seconds * g->rt().options().fps); }

void LevelPlayer::stick(glm::vec2 v) { g->rt().input_state().joystick = v; }

void LevelPlayer::push_along(glm::vec3 direction) {
    glm::vec3 ahead = find("Level/Main Camera")->transform().forward();
    direction.y = ahead.y = 0;
    // Normalizing a vector of no length would divide by zero, which happens when the hero is
    // already on the spot or the camera looks straight down; the stick is let go instead.
    if (glm::length(direction) < 1e-3f || glm::length(ahead) < 1e-3f) return stick({0, 0});
    direction = glm::normalize(direction);
    ahead = glm::normalize(ahead);
    // The camera's heading turned a quarter to its right: facing +Z (0, 0, 1) gives (1, 0, 0). A
    // target towards +X then yields the stick (1, 0), while a camera facing +X yields (0, 1) for
    // it.
    const glm::vec3 right{ahead.z, 0, -ahead.x};
    stick({glm::dot(direction, right), glm::dot(direction, ahead)});
}

float LevelPlayer::ground_distance(const glm::vec3& where) {
    const glm::vec3 h = hero().transform().position();
    return glm::distance(glm::vec2(h.x, h.z), glm::vec2(where.x, where.z));
}

bool LevelPlayer::play_until(const std::function<bool()>& done, double limit, const std::function<void()>& each_frame) {
    for (int frame = 0; frame < frames_for(limit); ++frame) {
        if (done()) return true;
        each_frame();
        g->frames(1);
    }
    // Asked once more because the last frame may have met the condition; a limit of 0 runs no
    // frame but still gives an answer.
    return done();
}

bool LevelPlayer::watch_until(const std::function<bool()>& done, double limit) {
    stick({0, 0});
    return play_until(done, limit, [] {});
}

bool LevelPlayer::tap_play(double limit) {
    const char* play = "Level/Canvas/CAdd/PlayButton";
    return watch_until([&] { return shown(play); }, limit) && tap(play) && watch_until([&] { return shown(hero_path_); }, 5);
}

bool LevelPlayer::close_in(const glm::vec3& where, float reach) {
    if (ground_distance(where) > reach) {
        push_towards(where);
        return false;
    }
    stick({0, 0});
    return true;
}

bool LevelPlayer::run_to(const glm::vec3& where, float within, double limit) {
    const bool there = play_until([&] { return ground_distance(where) <= within; }, limit, [&] { push_towards(where); });
    stick({0, 0});
    return there;
}

bool LevelPlayer::attack_until(const std::string& button, engine::GameObject* foe, float reach,
                               const std::function<bool()>& done, double limit, double every) {
    // Held as a reference that is tested each frame, since the foe may be destroyed during the
    // fight. Once it is gone the stick is let go, but the taps go on until the condition or the
    // limit.
    const engine::ObjectRef target(foe);
    int since_tap = 0;
    return play_until(done, limit, [&] {
        if (!target) stick({0, 0});
        else if (!close_in(target->transform().position(), reach)) return;
        // Only frames that get this far count, so time spent stepping in does not. At 60 frames
        // per second and 0.3 s the first tap comes on the 18th such frame.
        if (++since_tap >= frames_for(every)) {
            since_tap = 0;
            tap(button);
        }
    });
}

nlohmann::json LevelPlayer::saved(const std::string& key) const {
    nlohmann::json value;
    // Each later write replaces the earlier one; without any write the value stays null.
    for (auto& e : g->events("prefs", {{"key", key}})) value = e["value"];
    return value;
}

std::vector<std::string> LevelPlayer::warnings() const {
    std::vector<std::string> out;
    for (auto& l : g->rt().log_lines())
        if (l.rfind("warning:", 0) == 0) out.push_back(l);
    return out;
}

std::string LevelPlayer::text(const std::string& path) {
    engine::GameObject* o = find(path);
    auto* t = o ? o->get_component<engine::Text>() : nullptr;
    // A missing object or one without text also gives an empty string, so a check for "" does not
    // prove that the object exists.
    return t ? t->text() : "";
}

double LevelPlayer::shown_at(const std::string& path) const {
    const auto loads = g->events("scene");
    const auto shows = g->events("active", {{"path", path}, {"value", true}});
    // Both times are the first of their kind, so a scene reload or a second showing later on does
    // not change the result.
    if (loads.empty() || shows.empty()) return -1;
    return shows.front()["g"].get<double>() - loads.front()["g"].get<double>();
}

}  // namespace testkit
