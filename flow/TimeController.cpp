/*
 * Picks a limit from the mission index at start, then takes the frame time off it on each update
 * and writes the remainder as text. The first update that ends below zero fails the level through
 * GameManager, and `isTimeOver` prevents a repeat. Without a limit, update returns before it
 * touches anything.
 */
#include "flow/TimeController.h"

#include <cmath>
#include <string>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/time.h"
#include "flow/GameManager.h"
#include "flow/GlobalScripts.h"
#include "flow/scene_refs.h"

bool TimeController::isTimeOver = false;
bool TimeController::isGamePaused = false;

namespace {
[[maybe_unused]] const bool reset_clock = (engine::Registry::get().add_static_reset([] {
    TimeController::isTimeOver = false;
    TimeController::isGamePaused = false;
}), true);
}  // namespace

void TimeController::start() {
    if (auto* source = game_object().get_component<engine::AudioSource>()) source->loop = true;
    const int index = GlobalScripts::CurrLevelIndex;
    // The table ends at mission 12; a mission past it (reached by successes and restarts) or
    // before it has no time limit: the clock neither counts, nor shows, nor fails.
    limited_ = index >= 0 && index < static_cast<int>(timeToCompleteLevels.size());
    if (limited_) timeToCompleteLevel = static_cast<float>(timeToCompleteLevels[index]);
    isTimeOver = false;
    isGamePaused = false;
}

// Grants ten seconds even to a mission without a limit; clearing `isTimeOver` lets the level fail
// again when they run out.
void TimeController::starton_failtime() {
    limited_ = true;
    timeToCompleteLevel = 10.0f;
    isTimeOver = false;
    isGamePaused = false;
}

void TimeController::update() {
    if (!limited_) return;
    const float t = timeToCompleteLevel;
    // Both parts come from the time before this frame's subtraction: 125.7 gives 125 % 60 = 5
    // seconds and 2 minutes, shown as "02:05".
    const int s = static_cast<int>(t) % 60;
    const int m = static_cast<int>(std::fabs(t / 60.0f));
    // Counting stops once the value is negative: 0.01 less a frame of 0.02 leaves -0.01, which
    // triggers the failure below and is not reduced further.
    if (t >= 0.0f && !isGamePaused) timeToCompleteLevel = t - engine::time::delta();
    if (timeToCompleteLevel < 0.0f && !isTimeOver) {
        if (flow::check_set(bool(TimeUptext), *this, "TimeUptext")) TimeUptext->set_text("Time's Up");
        if (GameManager::instance) GameManager::instance->OnFail();
        else engine::log::warn_once("TimeController: no GameManager in the scene to fail the level");
        isTimeOver = true;
    }
    if (flow::check_set(bool(timeTM), *this, "timeTM"))
        timeTM->set_text("0" + std::to_string(m) + ":" + (s < 10 ? "0" : "") + std::to_string(s));
}

BRAWL_COMPONENT(TimeController)
