#include "autopilot/Autopilot.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/ui.h"
#include "runtime/trace.h"

namespace autopilot {
namespace {

constexpr int think_every = 6;  // frames: a person reacts in about a tenth of a second

// Reads the first run of digits: "x 250" gives 250. Text without digits, or a number too big for
// int, leaves -1, which the shop's tests treat as unknown.
int number_in(const std::string& text) {
    int value = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) continue;
        std::from_chars(text.data() + i, text.data() + text.size(), value);
        break;
    }
    return value;
}

bool is_menu(const std::string& screen) {
    return screen == "Startup" || screen == "MainMenu" || screen == "Shop" || screen == "LevelSelect" || screen == "MissionSelect";
}

}  // namespace

// hands_ is built from eyes_ and plan_, so the class must declare those two before it: members are
// initialised in declaration order.
Autopilot::Autopilot(engine::Runtime& rt, Plan plan)
    : rt_(rt), eyes_(rt), plan_(plan), hands_(rt, eyes_, plan_.profile, plan_.seed) {
    if (plan_.profile.view_distance > 0) eyes_.limit_view(plan_.profile.view_distance, plan_.profile.view_cos);
    if (plan_.mission) begin_mission(*plan_.mission);
}

void Autopilot::deliver(engine::Runtime& rt) {
    if (done_) return;
    hands_.update();
    if (rt.frame_count() % think_every != 0) return;
    think(rt);
}

// Game time measures the result's duration, real time the limit after which a mission is given up.
// The failure count is zeroed too, so a retry has to put it back afterwards.
void Autopilot::begin_mission(int index) {
    current_ = index;
    failures_ = 0;
    result_taken_ = false;
    level_started_ = rt_.game_time();
    level_started_real_ = rt_.real_time();
}

int Autopilot::next_unplayed(int from) const {
    for (int i = std::max(from, 0); i < missions_in_list; ++i)
        if (!played_.count(i)) return i;
    return -1;
}

void Autopilot::think(engine::Runtime&) {
    const std::string screen = eyes_.screen();
    if (handle_dialogs()) return;
    if (is_menu(screen)) {
        // Centres the joystick, so a direction from the level is not held on in the menu.
        joystick({0, 0});
        on_menu_screen(screen);
    } else {
        on_level();
    }
}

// Result and rating dialogs, the pause panel and the consent question, wherever they show.
bool Autopilot::handle_dialogs() {
    if (auto b = eyes_.button("Later")) return tap(*b), true;
    if (auto b = eyes_.button("Resume")) return tap(*b), true;
    const auto next = eyes_.button("Next");
    const auto restart = eyes_.button("Restart");
    const auto menu = eyes_.button("Menu");
    if (!restart || !menu) return false;
    joystick({0, 0});
    // A result dialog: count it once, then choose how to go on.
    const bool success = next.has_value();
    if (!result_taken_) {
        result_taken_ = true;
        // The level clock says "Time's Up" on the failure panel; a mission statement may well
        // speak of time ("Its time to Kill the Guard") while the hero falls to blows.
        const auto texts = eyes_.texts();
        const bool time_up = !success && std::find(texts.begin(), texts.end(), "Time's Up") != texts.end();
        const std::string result = success ? "success" : time_up ? "time up" : "failure";
        results_.push_back({level_scene_, current_, result, rt_.game_time() - level_started_});
        if (success || failures_ >= plan_.retries) played_.insert(current_);
        if (!success) ++failures_;
    }
    if (!plan_.whole_game) {
        done_ = true;
        return true;
    }
    if (success) {
        // The dialog has already moved the mission index on by one.
        const int following = current_ + 1;
        if (following < missions_in_list && !played_.count(following)) {
            if (following < 5 && next) {
                tap(*next);
                begin_mission(following);
            } else {
                tap(*restart);  // the index past the list's wrap is reached by playing again
                begin_mission(following);
            }
            return true;
        }
        tap(*menu);
        return true;
    }
    if (failures_ <= plan_.retries && !played_.count(current_)) {
        const int keep = failures_;
        tap(*restart);
        begin_mission(current_);
        failures_ = keep;
        return true;
    }
    tap(*menu);
    return true;
}

void Autopilot::on_menu_screen(const std::string& screen) {
    if (screen == "Startup") {
        if (auto b = eyes_.button("Yes")) tap(*b);
        return;
    }
    if (!plan_.whole_game) return;
    if (screen == "MainMenu") {
        if (next_unplayed(0) < 0) {
            done_ = true;
            return;
        }
        if (auto b = eyes_.button("Play")) tap(*b);
        return;
    }
    if (screen == "Shop") {
        // Buy the character on show when the coins allow it, then go on with it.
        int coins = -1, price = -1;
        for (engine::Component* c : rt_.live_components()) {
            auto* t = c->as<engine::Text>();
            if (!t || !t->game_object().active_in_hierarchy()) continue;
            const std::string& path_name = t->game_object().parent() ? t->game_object().parent()->name() : "";
            if (t->game_object().name() == "Coins") coins = number_in(t->text());
            if (path_name == "PriceTag") price = number_in(t->text());
        }
        auto buy = eyes_.button("Buy");
        const std::string key = std::to_string(price);
        if (buy && price > 0 && coins >= price && !bought_.count(key)) {
            bought_.insert(key);
            tap(*buy);
            return;
        }
        if (auto b = eyes_.button("Play")) tap(*b);
        return;
    }
    if (screen == "LevelSelect") {
        if (auto b = eyes_.button("Jail")) tap(*b);
        return;
    }
    if (screen == "MissionSelect") {
        const int want = next_unplayed(0);
        if (want < 0) {
            done_ = true;
            return;
        }
        if (auto b = eyes_.button(std::to_string(want + 1))) {
            tap(*b);
            begin_mission(want);
            return;
        }
        // Its button is still locked: play the first open one that is not played yet.
        for (int i = want; i < missions_in_list; ++i) {
            if (played_.count(i)) continue;
            if (auto b = eyes_.button(std::to_string(i + 1))) {
                tap(*b);
                begin_mission(i);
                return;
            }
        }
        done_ = true;
    }
}

void Autopilot::on_level() {
    // Remembered for the result dialog, whose entry names the level's scene.
    level_scene_ = eyes_.screen();
    if (rt_.real_time() - level_started_real_ > plan_.mission_limit && !result_taken_) {
        // Stuck: give the mission up through the pause menu, as a person would.
        results_.push_back({level_scene_, current_, "given up", rt_.game_time() - level_started_});
        result_taken_ = true;
        played_.insert(current_);
        if (auto b = eyes_.button("Pause")) tap(*b);
        if (auto b = eyes_.button("Menu")) tap(*b);
        if (!plan_.whole_game) done_ = true;
        return;
    }
    if (auto b = eyes_.button("Play")) return tap(*b);
    if (auto b = eyes_.button_like("Transform")) return tap(*b);
    if (auto b = eyes_.button_like("Spray")) return tap(*b);
    const auto hero = eyes_.hero();
    if (!hero) return joystick({0, 0});
    fight(*hero);
}

void Autopilot::fight(const glm::vec3& hero) {
    std::optional<glm::vec3> target;
    float best = 1e9f;
    for (auto& e : eyes_.visible("Enemy")) {
        // Distance is taken on the ground, from x and z, so a difference in height does not make
        // an enemy seem farther.
        const float d = glm::distance(glm::vec2(e.position.x, e.position.z), glm::vec2(hero.x, hero.z));
        if (d < best) {
            best = d;
            target = e.position;
        }
    }
    if (target && plan_.profile.aim_noise > 0) {
        // A rough eye for where the target stands, and so for how far it is.
        *target += glm::vec3(hands_.noise(plan_.profile.aim_noise), 0.0f, hands_.noise(plan_.profile.aim_noise));
        best = glm::distance(glm::vec2(target->x, target->z), glm::vec2(hero.x, hero.z));
    }
    glm::vec3 direction(0.0f);
    // Walking stops at 1.1 while attacks start at 1.8: at 1.5 it closes in and hits, at 1.0 it
    // stands and hits. The arrow is followed only when no enemy is visible.
    if (target && best > 1.1f) direction = *target - hero;
    else if (!target)
        if (auto a = eyes_.arrow()) direction = *a;
    direction.y = 0;
    // Normalizing a zero vector would divide by zero, so standing still takes the other branch.
    if (glm::length(direction) > 1e-3f) {
        const auto [forward, right] = eyes_.camera_axes();
        const glm::vec3 d = glm::normalize(direction);
        // The dot products split the world direction into the camera's right and forward parts, as
        // the stick's x and y.
        joystick({glm::dot(d, right), glm::dot(d, forward)});
    } else {
        joystick({0, 0});
    }
    if (target && best <= 1.8f) {
        // The six attack buttons for fighters, the controller's punch and kick for street thugs.
        static const char* attacks[] = {"Punch 1", "Punch", "Kick 1", "Kick", "Punch 2", "Punch 3", "Kick 3", "Kick 2"};
        constexpr int n = sizeof(attacks) / sizeof(attacks[0]);
        for (int i = 0; i < n; ++i) {
            const char* name = attacks[(attack_ + i) % n];
            if (auto b = eyes_.button(name)) {
                // The next search starts after the attack just used, so the available ones take
                // turns. With attack_ at 6 and no "Kick 3" on screen, "Kick 2" is found at i = 1,
                // and (6 + 1 + 1) % 8 goes back to 0.
                attack_ = (attack_ + i + 1) % n;
                tap(*b);
                break;
            }
        }
    }
}

}  // namespace autopilot
