#pragma once
// Plays the jail scene through the player's inputs only: the joystick (steered like a thumb,
// relative to the main camera's heading), taps on the on-screen buttons, and eyes on the scene.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "opponents/FightingPed.h"
#include "testkit/testkit.h"

namespace jail {

inline const char* hero_path = "Level/Player";
inline const char* transform_button = "Level/Canvas/Controls/Transform";

class Play {
public:
    explicit Play(int mission, nlohmann::json prefs = nlohmann::json::object(), int fps = 60)
        : g_(testkit::Game::from_folder(BRAWL_SOURCE_DIR "/content",
                                        nlohmann::json{{"scene", "Scene"}, {"mission", mission}, {"prefs", prefs}, {"fps", fps}}.dump())) {}

    testkit::Game& g() { return *g_; }
    engine::GameObject* find(const std::string& path) { return g_->find(path); }
    bool shown(const std::string& path) { return g_->shown(path); }
    // The intro is over and the hero stands at the mission's start.
    void until_objectives_start() { g_->seconds(3.2); }

    bool tap(const std::string& path) { return g_->tap(path); }
    void stick(glm::vec2 v) { g_->rt().input_state().joystick = v; }

    // A result is up: the success or failure dialog, or the rating prompt before success.
    bool over() {
        return shown("Level/Canvas/SuccessPanel") || shown("Level/Canvas/RateUsPanel") || shown("Level/Canvas/FailedPanel");
    }

    // Waits for the object to show up (an objective's objects appear behind the fade).
    bool appears(const std::string& path, double limit = 3.0) {
        for (int i = 0; i < static_cast<int>(limit * g_->rt().options().fps) && !shown(path); ++i) g_->frames(1);
        return shown(path);
    }

    // Steers towards the object until the hero is within `reach` of it on the ground plane
    // or the object is gone; false when that takes longer than `limit` seconds.
    bool walk_to(const std::string& path, float reach = 0.5f, double limit = 40.0) {
        if (!appears(path)) return over();
        const int frames = static_cast<int>(limit * g_->rt().options().fps);
        for (int i = 0; i < frames && !over(); ++i) {
            engine::GameObject* target = find(path);
            if (!target || !target->active_in_hierarchy()) break;
            const glm::vec3 d = flat(target->transform().position() - hero().transform().position());
            if (glm::length(d) <= reach) break;
            steer(d);
            g_->frames(1);
        }
        stick({0, 0});
        engine::GameObject* target = find(path);
        return over() || !target || !target->active_in_hierarchy() ||
               glm::length(flat(target->transform().position() - hero().transform().position())) <= reach + 0.1f;
    }

    // Closes in on the enemy and throws the controller's punch until it is dead, turning into
    // the giant whenever the transform button offers it; false when the enemy still stands
    // after `limit` seconds.
    bool defeat(const std::string& path, double limit = 60.0) {
        if (!appears(path)) return over();
        const int frames = static_cast<int>(limit * g_->rt().options().fps);
        for (int i = 0; i < frames && !dead(path) && !over(); ++i) {
            const glm::vec3 d = flat(find(path)->transform().position() - hero().transform().position());
            if (glm::length(d) > 0.72f) steer(d);
            else stick({0, 0});
            if (i % 12 == 0) tap("Level/Canvas/Controls/Punch");
            if (shown(transform_button)) tap(transform_button);
            g_->frames(1);
        }
        stick({0, 0});
        return dead(path) || over();
    }
    bool dead(const std::string& path) {
        engine::GameObject* o = find(path);
        auto* ped = o ? o->get_component<FightingPed>() : nullptr;
        return ped && ped->dead;
    }

    engine::GameObject& hero() { return *find(hero_path); }

    // Content problems the run reported.
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (auto& l : g_->rt().log_lines())
            if (l.rfind("warning:", 0) == 0) out.push_back(l);
        return out;
    }

    // The last value written under a saved key, or null.
    nlohmann::json saved(const std::string& key) const {
        nlohmann::json v;
        for (auto& e : g_->events("prefs"))
            if (e["key"] == key) v = e["value"];
        return v;
    }

private:
    static glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }
    void steer(glm::vec3 d) {
        glm::vec3 f(0, 0, 1);
        if (engine::GameObject* cam = engine::find_with_tag("MainCamera")) {
            f = flat(cam->transform().forward());
            f = glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec3(0, 0, 1);
        }
        const glm::vec3 right(f.z, 0, -f.x);
        d = glm::normalize(d);
        stick({glm::dot(d, right), glm::dot(d, f)});
    }

    std::unique_ptr<testkit::Game> g_;
};

}  // namespace jail
