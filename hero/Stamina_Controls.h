#pragma once
// Flight stamina: the bar drains while the fly button is held and refills otherwise; when it
// runs low the stamina message shows and flight is switched off.
#include "engine/animation.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/ui.h"

class Stamina_Controls : public engine::Component {
public:
    engine::Ref<engine::Image> player_stamina;  // the bar; its fill is the stamina
    engine::ObjectRef staminatext;
    float decrease_stamina_rate = 0.1f;
    bool change_staminarate = true;  // true: refilling; false: draining
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Collider> controller;  // the hero's capsule

    void start() override;
    void update() override;

    void set_stamina_order(bool setstamina);
    bool get_staminarate() const { return change_staminarate; }
    void endstaminadecreasing_effects();
    void off_staminatext();
    void falseflyanim();

    static void reflect(engine::TypeBuilder<Stamina_Controls>& t) {
        t.field("player_stamina", &Stamina_Controls::player_stamina)
            .field("staminatext", &Stamina_Controls::staminatext)
            .field("decrease_stamina_rate", &Stamina_Controls::decrease_stamina_rate)
            .field("change_staminarate", &Stamina_Controls::change_staminarate)
            .op("endstaminadecreasing_effects", &Stamina_Controls::endstaminadecreasing_effects)
            .op("off_staminatext", &Stamina_Controls::off_staminatext)
            .op("falseflyanim", &Stamina_Controls::falseflyanim);
    }
};
