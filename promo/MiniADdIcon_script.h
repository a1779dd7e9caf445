#pragma once
// The cross-promotion icon of the menu screens: shows one of the listed games, loads the next one
// into its child (from the icon cache or over HTTP), slides left by its own width to reveal it,
// then snaps back and takes the child's picture. Tapping it opens the game's store page; the
// close button hides it for 11 s.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/tasks.h"

class MiniADdIcon_script : public engine::Component {
public:
    bool switchadicon = false;  // rotation on; cleared at setup when the icon has no child
    std::string url;
    std::string miniicon_url;
    std::string tempaddpackage;
    std::shared_ptr<engine::Mesh> quadmesh;
    std::string switchtempaddpackage;
    std::string switchurl;
    std::shared_ptr<engine::Sprite> tempaddsprite;
    std::shared_ptr<engine::Sprite> switchtempaddsprite;
    bool checkurl = false;      // a game is chosen for the shown icon
    std::string tempurl;        // picked for the shown icon, waiting to be set up
    bool checkshowadd = true;   // the object can draw: UI image, mesh filter or sprite renderer
    bool isNicon = false;       // the next icon is loaded into the child
    bool isTransicon = false;   // a switch is due and waits for the next icon
    engine::ObjectRef child;
    float journeyLength = 0.0f;
    float speed = 200.0f;       // UI units per second of real time
    float startTime = 0.0f;
    glm::vec3 startMarker{0.0f};
    glm::vec3 endMarker{0.0f};
    bool checktransition = false;  // a slide is running
    int recursivecalls = 0;

    void start() override;
    void on_enable() override;
    void on_gui() override;

    void OnMiniaddicon();
    void OnCrossbtn();
    void OnthisObject();
    void ManageswitchController();
    void switchicontransitionmanager();
    void do_transition();
    void rearrangethings();
    std::string GetProductName(const std::string& getstringname) const;

    engine::Task GetAddPackage();
    engine::Task temporaryload_icon();
    engine::Task CallManageRoutine(float sec);
    engine::Task CallswitchRoutine(float sec);

    static void reflect(engine::TypeBuilder<MiniADdIcon_script>& t) {
        t.field("switchadicon", &MiniADdIcon_script::switchadicon)
            .field("quadmesh", &MiniADdIcon_script::quadmesh)
            .field("speed", &MiniADdIcon_script::speed)
            .op("OnMiniaddicon", &MiniADdIcon_script::OnMiniaddicon)
            .op("OnCrossbtn", &MiniADdIcon_script::OnCrossbtn)
            .op("OnthisObject", &MiniADdIcon_script::OnthisObject)
            .op("GetAddPackage", &MiniADdIcon_script::GetAddPackage)
            .op("temporaryload_icon", &MiniADdIcon_script::temporaryload_icon)
            .op("CallManageRoutine", &MiniADdIcon_script::CallManageRoutine)
            .op("CallswitchRoutine", &MiniADdIcon_script::CallswitchRoutine);
    }

private:
    void show(const std::shared_ptr<engine::Texture>& texture);
    void next_icon_ready(const std::shared_ptr<engine::Texture>& texture);
    // KorvaneAds.arlist on Android; elsewhere the package array.
    static const std::vector<std::string>& listed();
    static bool nothing_listed();
};
