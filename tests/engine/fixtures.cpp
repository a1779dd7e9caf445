/*
 * Gives the engine tests one journal shared by the whole process and coroutines that wait, count a
 * step and finally set finished. The journal outlives each test, so a test clears it before the
 * part it checks. The registrations at the end let scene files name the components by type.
 */
#include "fixtures.h"

namespace fixtures {

std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

engine::Task Stepper::count_game_seconds(double each, int times) {
    // With times at 0 the loop is skipped and finished is set without any wait.
    for (int i = 0; i < times; ++i) {
        co_await engine::wait_seconds(each);
        ++steps;
    }
    finished = true;
}

engine::Task Stepper::count_real_seconds(double each, int times) {
    for (int i = 0; i < times; ++i) {
        co_await engine::wait_real_seconds(each);
        ++steps;
    }
    finished = true;
}

engine::Task Stepper::count_frames(int times) {
    for (int i = 0; i < times; ++i) {
        co_await engine::next_frame();
        ++steps;
    }
    finished = true;
}

}  // namespace fixtures

BRAWL_COMPONENT(fixtures::Recorder)
BRAWL_COMPONENT(fixtures::Plain)
BRAWL_COMPONENT(fixtures::Stepper)
