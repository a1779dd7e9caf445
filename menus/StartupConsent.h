#pragma once
// The start-up scene: stores the game's id for the promotion loader, asks for ad consent once
// (saved "AdConsent": 1 accepted, 2 declined) and hands over to the main menu at build index 1.
#include <memory>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/tasks.h"

class StartupConsent : public engine::Component {
public:
    engine::ObjectRef consentPanel;  // the question, with its accept and decline buttons
    std::shared_ptr<engine::AudioClip> buttonSound;
    float splashTime = 1.0f;  // game seconds the splash stays when the answer is already known

    void start() override;
    void OnAccept();
    void OnDecline();

    static void reflect(engine::TypeBuilder<StartupConsent>& t) {
        t.field("consentPanel", &StartupConsent::consentPanel)
            .field("buttonSound", &StartupConsent::buttonSound)
            .field("splashTime", &StartupConsent::splashTime)
            .op("OnAccept", &StartupConsent::OnAccept)
            .op("OnDecline", &StartupConsent::OnDecline);
    }

private:
    void answer(int consent);
    engine::Task go_on_after_splash();
};
