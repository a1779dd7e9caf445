/*
 * Declares the mission screen, whose level handlers all end in play_mission with a mission index.
 * OnBtnLevel1 takes the index from its caller, while OnBtnLevel2 to OnBtnLevel7 pass fixed ones.
 * start sets the count of open buttons and update applies it on every call.
 */
#pragma once
// The mission list: "Tank1" (1 to 5) buttons open; each sets the mission and plays "Scene".
#include <memory>
#include <vector>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"

class MissionOneSelection : public engine::Component {
public:
    engine::ObjectRef loading;
    std::shared_ptr<engine::AudioClip> buttonSound;
    int levelOpen = 0;
    std::vector<engine::ObjectRef> levelsContent;  // lock overlay: child 1

    void start() override;
    void update() override;
    void OnBtnBack();
    // level_num is passed on unchanged as the index, so the caller must already count from 0.
    void OnBtnLevel1(int level_num);
    // The fixed indexes are one below the number in the name: OnBtnLevel2 passes 1 and OnBtnLevel7
    // passes 6.
    void OnBtnLevel2() { play_mission(1); }
    void OnBtnLevel3() { play_mission(2); }
    void OnBtnLevel4() { play_mission(3); }
    void OnBtnLevel5() { play_mission(4); }
    void OnBtnLevel6() { play_mission(5); }
    void OnBtnLevel7() { play_mission(6); }
    void OnLoading();
    // Loads the scene without the click sound or the loading view, and leaves the mission index as
    // it was.
    void loadmainscene();

    static void reflect(engine::TypeBuilder<MissionOneSelection>& t) {
        t.field("loading", &MissionOneSelection::loading)
            .field("buttonSound", &MissionOneSelection::buttonSound)
            .field("levelOpen", &MissionOneSelection::levelOpen)
            .field("levelsContent", &MissionOneSelection::levelsContent)
            .op("OnBtnBack", &MissionOneSelection::OnBtnBack)
            .op("OnBtnLevel1", &MissionOneSelection::OnBtnLevel1)
            .op("OnBtnLevel2", &MissionOneSelection::OnBtnLevel2)
            .op("OnBtnLevel3", &MissionOneSelection::OnBtnLevel3)
            .op("OnBtnLevel4", &MissionOneSelection::OnBtnLevel4)
            .op("OnBtnLevel5", &MissionOneSelection::OnBtnLevel5)
            .op("OnBtnLevel6", &MissionOneSelection::OnBtnLevel6)
            .op("OnBtnLevel7", &MissionOneSelection::OnBtnLevel7)
            .op("OnLoading", &MissionOneSelection::OnLoading)
            .op("loadmainscene", &MissionOneSelection::loadmainscene);
    }

private:
    void play_mission(int index);
};
