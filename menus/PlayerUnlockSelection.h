#pragma once
// The unlock list: "Tank1" (1 to 7) entries open, and a next button shown while the current
// entry of `playerunlock` is set.
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"

class PlayerUnlockSelection : public engine::Component {
public:
    int levelOpen = 0;
    std::vector<engine::ObjectRef> levelsContent;  // lock overlay: child 0
    std::vector<engine::ObjectRef> playerunlock;   // entries may be empty
    engine::ObjectRef nextbtn;

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<PlayerUnlockSelection>& t) {
        t.field("levelOpen", &PlayerUnlockSelection::levelOpen)
            .field("levelsContent", &PlayerUnlockSelection::levelsContent)
            .field("playerunlock", &PlayerUnlockSelection::playerunlock)
            .field("nextbtn", &PlayerUnlockSelection::nextbtn);
    }

private:
    int _currentID = 0;
};
