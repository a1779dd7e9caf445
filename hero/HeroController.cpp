/*
 * Adds punch, kick and sprint buttons and limb hit volumes to ThirdPersonController. read_input
 * fills h and v from the on-screen stick or the input axes. A punch or kick goes through blow,
 * which sets an animator number and switches on half of the limb colliders; the delayed off_p_col
 * undoes both. offjoystickinput is the freeze, and step_mode applies it whichever controls are in
 * use.
 */
#include "hero/HeroController.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "kits/GroundMovement.h"

bool HeroController::Touch_controlls = false;
bool HeroController::kick_mode = false;

// The flags belong to the class, so they outlive any one hero object; this registers a function
// that clears them. The comma expression only gives the variable a value to be initialised with.
[[maybe_unused]] static const bool reset_hero_controller = (engine::Registry::get().add_static_reset([] {
    HeroController::Touch_controlls = false;
    HeroController::kick_mode = false;
}), true);

namespace {
constexpr size_t hit_volume_count = 10;
constexpr float blow_seconds = 0.7f;
}  // namespace

void HeroController::on_field_set(std::string_view field) {
    if (field == "touch") Touch_controlls = touch;
}

void HeroController::awake() {
    ThirdPersonController::awake();
    Touch_controlls = touch;
    offjoystickinput = false;
    if (p_hitcol.size() < hit_volume_count)
        engine::log::warn_once(*this, "p_hitcol has " + std::to_string(p_hitcol.size()) +
                                          " entries, punches and kicks need 10");
}

void HeroController::read_input() {
    Touch_controlls = touch;
    if (touch) {
        if (offjoystickinput) {
            h = v = 0.0f;
        } else if (joystick) {
            h = joystick->Horizontal();
            v = joystick->Vertical();
        } else {
            engine::log::warn_once(*this, "touch controls without a joystick");
            h = v = 0.0f;
        }
    } else {
        h = engine::input::get_axis("Horizontal");
        v = engine::input::get_axis("Vertical");
        sprint = engine::input::get_button("Sprint");
        if (anim && anim->current_state_info().is_name("Idle") && engine::input::get_button_down("Kick"))
            anim->set_trigger("Kick");
    }
    // Running depends on forward input alone: 0.9 runs, while 0.8 exactly or any backward input
    // does not.
    if (auto* ground = game_object().get_component<GroundMovement>()) ground->run = v > 0.8f;
}

void HeroController::late_update() {
    kick_mode = anim && anim->current_state_info().is_name("KB_p_MidKickStraight_R");
}

void HeroController::step_mode(MovementMode& mode) {
    if (offjoystickinput) stand_still();
    else ThirdPersonController::step_mode(mode);
}

// The second argument selects the limbs by parity: punches use entries 1, 3, 5, 7 and 9, kicks 0,
// 2, 4, 6 and 8.
void HeroController::onpunchbtn() { blow("Punch", 1); }
void HeroController::onkickbtn() { blow("Kick", 0); }

void HeroController::blow(const char* parameter, size_t first) {
    if (!anim) {
        engine::log::warn_once(*this, "no animator");
        return;
    }
    const auto state = anim->current_state_info();
    if (!state.is_name("Idle") && !state.is_name("Idle 0") && !state.is_name("Idle 1")) return;
    // The upper bound is exclusive, so this picks 1 or 2; 0 is the resting value that off_p_col
    // restores.
    anim->set_int(parameter, engine::random::range(1, 3));
    for (size_t i = first; i < hit_volume_count; i += 2) set_volumes(i, true);
    invoke("off_p_col", blow_seconds);
}

void HeroController::off_p_col() {
    if (anim) {
        anim->set_int("Kick", 0);
        anim->set_int("Punch", 0);
    }
    // Clears every entry, odd and even, so it need not know which blow switched them on.
    for (size_t i = 0; i < p_hitcol.size(); ++i) set_volumes(i, false);
}

void HeroController::set_volumes(size_t entry, bool on) {
    // A short list or an unset entry is skipped, so the loops in blow can run to ten regardless of
    // the list's size.
    engine::GameObject* volume = entry < p_hitcol.size() ? p_hitcol[entry].get() : nullptr;
    if (!volume) return;
    for (engine::Collider* c : volume->get_components<engine::Collider>()) c->set_enabled(on);
}

void HeroController::onfirethrow() {
    if (anim) anim->set_trigger("Firethrow");
}

void HeroController::onsprintbtdown() {
    sprint = true;
    v = 1.0f;
}

void HeroController::onsprintbtup() { sprint = false; }

BRAWL_COMPONENT(HeroController)
