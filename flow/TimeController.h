#pragma once
// The level clock: counts the mission's time limit down in game time, shows it as minutes and
// seconds and fails the level once when it runs out.
#include <array>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "flow/GlobalScripts.h"

class TimeController : public engine::Component {
public:
    static bool isTimeOver;
    static bool isGamePaused;

    engine::Ref<engine::Text> timeTM;
    engine::Ref<engine::Text> TimeUptext;
    float timeToCompleteLevel = 0.0f;

    void start() override;
    void update() override;
    void starton_failtime();

    // Whether the clock is counting a limit; missions without one (index 13 and up) have none.
    bool has_time_limit() const { return limited_; }

    static void reflect(engine::TypeBuilder<TimeController>& t) {
        t.field("timeTM", &TimeController::timeTM)
            .field("TimeUptext", &TimeController::TimeUptext)
            .field("timeToCompleteLevel", &TimeController::timeToCompleteLevel)
            .op("starton_failtime", &TimeController::starton_failtime);
    }

private:
    // Seconds per mission index.
    std::array<int, GlobalScripts::MissionCount> timeToCompleteLevels{300, 230, 400, 470, 500, 300, 300, 300, 300, 300, 200, 200, 20};
    bool limited_ = false;
};
