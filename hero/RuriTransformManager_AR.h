#pragma once
// The giant form: a transformation bar charges in normal form; its button turns the hero into
// the giant, whose form lasts while the bar drains, then the chosen character comes back.
#include <memory>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"

class RuriTransformManager_AR : public engine::Component {
public:
    static bool isRuri;  // giant form, from the transform button on; read by the hit code

    engine::Ref<engine::Image> player_transformbar;
    engine::ObjectRef Button;  // carries the button's scale animation
    float decrease_transform_rate = 0.0f;
    engine::ObjectRef simplehulk;
    engine::ObjectRef bighulk;  // the giant model
    engine::ObjectRef bigpanther;
    engine::ObjectRef bighulk123;
    engine::ObjectRef bigantman;
    engine::ObjectRef transformbtn;
    engine::ObjectRef transformbtnpan;
    engine::ObjectRef transformbtnant;
    engine::ObjectRef transformbtnhulk;
    std::shared_ptr<engine::Avatar> smipleavatar;
    std::shared_ptr<engine::Avatar> bigavatar;  // the giant's skeleton
    std::shared_ptr<engine::Avatar> bigavatarpanther;
    std::shared_ptr<engine::Avatar> bigavatarhulk;
    std::shared_ptr<engine::Avatar> bigavatarantman;

    void start() override;
    void update() override;

    void playertransformbighulk();
    void playertransformation();
    void onlargeplayer();
    void onsmallplayer();

    static void reflect(engine::TypeBuilder<RuriTransformManager_AR>& t) {
        t.field("player_transformbar", &RuriTransformManager_AR::player_transformbar)
            .field("Button", &RuriTransformManager_AR::Button)
            .field("decrease_transform_rate", &RuriTransformManager_AR::decrease_transform_rate)
            .field("simplehulk", &RuriTransformManager_AR::simplehulk)
            .field("bighulk", &RuriTransformManager_AR::bighulk)
            .field("bigpanther", &RuriTransformManager_AR::bigpanther)
            .field("bighulk123", &RuriTransformManager_AR::bighulk123)
            .field("bigantman", &RuriTransformManager_AR::bigantman)
            .field("transformbtn", &RuriTransformManager_AR::transformbtn)
            .field("transformbtnpan", &RuriTransformManager_AR::transformbtnpan)
            .field("transformbtnant", &RuriTransformManager_AR::transformbtnant)
            .field("transformbtnhulk", &RuriTransformManager_AR::transformbtnhulk)
            .field("smipleavatar", &RuriTransformManager_AR::smipleavatar)
            .field("bigavatar", &RuriTransformManager_AR::bigavatar)
            .field("bigavatarpanther", &RuriTransformManager_AR::bigavatarpanther)
            .field("bigavatarhulk", &RuriTransformManager_AR::bigavatarhulk)
            .field("bigavatarantman", &RuriTransformManager_AR::bigavatarantman)
            .op("playertransformbighulk", &RuriTransformManager_AR::playertransformbighulk)
            .op("playertransformation", &RuriTransformManager_AR::playertransformation)
            .op("onlargeplayer", &RuriTransformManager_AR::onlargeplayer)
            .op("onsmallplayer", &RuriTransformManager_AR::onsmallplayer);
    }

private:
    // Hides or shows the in-level controls through the level's dialogs.
    void set_controls(bool shown);
    void set_speeds(float walk, float run);
    // The chosen character's body (shown or hidden) and, for the way back, its rig.
    void set_chosen_character(bool shown);
};
