/*
 * Declares the level screen: its view objects, its buttons and their handlers. OnLoading switches
 * the four views together, showing loading and hiding bg, scroll and btns, and ChangeScene calls
 * it just before the load.
 */
#pragma once
// The level list: "LevelOpen" (1 to 3) buttons open; each passes the scene it loads.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"

class LevelSelection : public engine::Component {
public:
    // Empty until a choice passes the build-list check, and cleared again by the registry's static
    // reset.
    static std::string levelLoaded;  // the scene last chosen in the list

    std::shared_ptr<engine::AudioClip> buttonSound;
    engine::ObjectRef loading;
    engine::ObjectRef bg;
    engine::ObjectRef scroll;
    engine::ObjectRef btns;
    std::vector<engine::ObjectRef> levelsContent;  // lock overlay: child 0
    // A count, not an index: 2 opens the first two buttons. awake overwrites it.
    int levelOpen = 0;

    void awake() override;
    void update() override;
    void OnBtnBack();
    // An unknown scene name is logged and leaves the list on screen.
    void ChangeScene(std::string sceneName);
    void OnLoading();

    static void reflect(engine::TypeBuilder<LevelSelection>& t) {
        t.field("buttonSound", &LevelSelection::buttonSound)
            .field("loading", &LevelSelection::loading)
            .field("bg", &LevelSelection::bg)
            .field("scroll", &LevelSelection::scroll)
            .field("btns", &LevelSelection::btns)
            .field("levelsContent", &LevelSelection::levelsContent)
            .field("levelOpen", &LevelSelection::levelOpen)
            .op("OnBtnBack", &LevelSelection::OnBtnBack)
            .op("ChangeScene", &LevelSelection::ChangeScene)
            .op("OnLoading", &LevelSelection::OnLoading);
    }
};
