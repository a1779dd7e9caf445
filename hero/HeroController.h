#pragma once
// The hero's movement controller: the third-person controller with this game's punch, kick and
// sprint buttons, the limb hit volumes they switch on, the kick-mode flag, the transformation
// trigger and the input freeze that the rescue cutscenes use.
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"
#include "kits/Joystick.h"
#include "kits/ThirdPersonController.h"

class HeroController : public ThirdPersonController {
public:
    static bool Touch_controlls;  // copy of `touch`, read by other parts of the controller
    static bool kick_mode;        // the hero is in "KB_p_MidKickStraight_R"; read by the car kick

    bool touch = false;
    engine::Ref<Joystick> joystick;  // the on-screen stick read with touch controls
    std::vector<engine::ObjectRef> p_hitcol;  // limb hit volumes: odd entries punch, even entries kick
    engine::Template GImapct;
    engine::Ref<engine::Transform> HandImpactPosition;
    bool offjoystickinput = false;  // input freeze
    engine::ObjectRef explosionobj;

    void awake() override;
    // The controls follow a set of `touch`, as they follow it at waking.
    void on_field_set(std::string_view field) override;
    void late_update() override;

    void onpunchbtn();
    void onkickbtn();
    void off_p_col();
    void onfirethrow();
    void onsprintbtdown();
    void onsprintbtup();

    static void reflect(engine::TypeBuilder<HeroController>& t) {
        t.base<ThirdPersonController>()
            .field("touch", &HeroController::touch)
            .field("joystick", &HeroController::joystick)
            .field("p_hitcol", &HeroController::p_hitcol)
            .field("GImapct", &HeroController::GImapct)
            .field("HandImpactPosition", &HeroController::HandImpactPosition)
            .field("offjoystickinput", &HeroController::offjoystickinput)
            .field("explosionobj", &HeroController::explosionobj)
            .op("onpunchbtn", &HeroController::onpunchbtn)
            .op("onkickbtn", &HeroController::onkickbtn)
            .op("off_p_col", &HeroController::off_p_col)
            .op("onfirethrow", &HeroController::onfirethrow)
            .op("onsprintbtdown", &HeroController::onsprintbtdown)
            .op("onsprintbtup", &HeroController::onsprintbtup);
    }

protected:
    void read_input() override;
    void step_mode(MovementMode& mode) override;

private:
    // A controller blow: sets `parameter` to 1 or 2 and switches on the entries first,
    // first + 2, ... of the ten limb volumes for 0.7 s. Only from the three idle states.
    void blow(const char* parameter, size_t first);
    // Switches the colliders of one p_hitcol entry in or out of the world.
    void set_volumes(size_t entry, bool on);
};
