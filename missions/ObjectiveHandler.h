#pragma once
// The objective tracker of a level: shows each objective's objects, counts the enemies of a kill
// objective, hides the switch to the next objective behind a fade to black, shows hints, and
// wins the level after the last objective. Lives on the object tagged "GameController".
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "flow/GlobalScripts.h"
#include "missions/Level.h"

class ObjectiveHandler : public engine::Component {
public:
    static engine::Ref<ObjectiveHandler> instance;

    std::vector<engine::Ref<Level>> AllObjectives;  // indexed by mission index
    engine::Ref<engine::Image> toFade;
    int currentLevel = 0;
    bool Started = false;
    int Progress = 0;
    int Enemies = 0;
    engine::Ref<engine::Text> enemytext;
    engine::Ref<engine::Text> lastcheckpointtext;  // its parent object is the hint panel
    engine::Ref<engine::Text> missionstatement;    // shows the level's statement
    bool fading = false;
    bool fadeIn = false;
    bool fadeOut = false;

    void awake() override;
    void start() override;
    void update() override;

    void InitObjeiveMech();
    void Progressed();
    void EnemyKilled();
    void settextontext(const std::string& text);
    void on_highlightedtext();
    void off_highlightedtext();

    static void reflect(engine::TypeBuilder<ObjectiveHandler>& t) {
        t.field("AllObjectives", &ObjectiveHandler::AllObjectives)
            .field("toFade", &ObjectiveHandler::toFade)
            .field("currentLevel", &ObjectiveHandler::currentLevel)
            .field("Started", &ObjectiveHandler::Started)
            .field("Progress", &ObjectiveHandler::Progress)
            .field("Enemies", &ObjectiveHandler::Enemies)
            .field("enemytext", &ObjectiveHandler::enemytext)
            .field("lastcheckpointtext", &ObjectiveHandler::lastcheckpointtext)
            .field("fading", &ObjectiveHandler::fading)
            .field("fadeIn", &ObjectiveHandler::fadeIn)
            .field("fadeOut", &ObjectiveHandler::fadeOut)
            .field("missionstatement", &ObjectiveHandler::missionstatement)
            .op("InitObjeiveMech", &ObjectiveHandler::InitObjeiveMech)
            .op("Progressed", &ObjectiveHandler::Progressed)
            .op("EnemyKilled", &ObjectiveHandler::EnemyKilled)
            .op("settextontext", &ObjectiveHandler::settextontext)
            .op("on_highlightedtext", &ObjectiveHandler::on_highlightedtext)
            .op("off_highlightedtext", &ObjectiveHandler::off_highlightedtext)
            .missions(GlobalScripts::MissionCount, "AllObjectives");
    }

private:
    Level* level() const;
    Objective* objective(int index) const;
    void advance();
    void switch_objective();
};
