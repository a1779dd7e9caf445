#pragma once
// Sets a level up for some of its missions: at the listed mission indices it shows the objects in
// `Show` and hides those in `Hide` as the level loads; at any other index it does nothing. The
// City shows its opening shot and hides the gang fight's first gangster in its objective missions.
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"

class MissionSetup : public engine::Component {
public:
    std::vector<int> Missions;
    std::vector<engine::ObjectRef> Show;
    std::vector<engine::ObjectRef> Hide;

    void awake() override;

    static void reflect(engine::TypeBuilder<MissionSetup>& t) {
        t.field("Missions", &MissionSetup::Missions).field("Show", &MissionSetup::Show).field("Hide", &MissionSetup::Hide);
    }
};
