// The human-like player's hands: taps come a reaction time later than the expert's, never faster
// than the cap, and the stick ramps instead of jumping; the same seed plays the same inputs.
#include <gtest/gtest.h>

#include "autopilot/Autopilot.h"
#include "runtime/session.h"
#include "testkit/testkit.h"

namespace {

// Plays one mission of the City scene with the autopilot and returns the inputs it recorded. The
// content is loaded once and shared by every call, while each call gets its own data directory and
// session, so runs do not build on each other.
nlohmann::json inputs(const autopilot::Profile& profile, uint64_t seed) {
    static const auto content = engine::Content::load(testkit::source_path("content"));
    testkit::TempDir data;
    engine::Scenario scenario;
    scenario.scene = "City";
    scenario.mission = 0;
    // The same seed goes to the game and, further down, to the pilot's plan.
    scenario.seed = seed;
    engine::Session session(content, scenario, data.str(), nullptr);
    autopilot::Plan plan;
    plan.whole_game = false;
    plan.mission = 0;
    plan.retries = 0;
    plan.profile = profile;
    plan.seed = seed;
    autopilot::Autopilot pilot(session.runtime(), plan);
    session.runtime().set_input(&pilot);
    session.start();
    while (!pilot.done() && session.runtime().real_time() < 120) session.runtime().frame();
    // The pilot is declared after the session and so destroyed before it; the runtime must not be
    // left with a pointer to it.
    session.runtime().set_input(nullptr);
    return pilot.recorded_steps();
}

std::vector<double> tap_times(const nlohmann::json& steps) {
    std::vector<double> out;
    for (const auto& s : steps)
        if (s.contains("tap")) out.push_back(s["at"]);
    return out;
}

TEST(HumanProfile, ReactsLaterTapsSlowerAndRampsTheStick) {
    const autopilot::Profile human = autopilot::Profile::human();
    const auto expert_steps = inputs(autopilot::Profile::expert(), 1);
    const auto human_steps = inputs(human, 1);
    const auto expert_taps = tap_times(expert_steps), human_taps = tap_times(human_steps);
    ASSERT_FALSE(expert_taps.empty());
    ASSERT_GT(human_taps.size(), 3u);
    // Nothing differs before the first input: the first tap shows the reaction time.
    EXPECT_GE(human_taps.front() - expert_taps.front(), human.reaction * 0.4);
    // Neighbouring taps must be at least 1 / taps_per_second apart; the 1e-6 absorbs
    // floating-point error.
    for (size_t i = 1; i < human_taps.size(); ++i)
        EXPECT_GE(human_taps[i] - human_taps[i - 1], 1.0 / human.taps_per_second - 1e-6) << "tap " << i;

    // Finds the longest jump between successive stick positions, starting from the centre. Steps
    // without a stick entry are skipped, so a position is compared with the last one recorded.
    auto largest_stick_step = [](const nlohmann::json& steps) {
        double largest = 0;
        glm::vec2 last(0.0f);
        for (const auto& s : steps) {
            if (!s.contains("joystick")) continue;
            const glm::vec2 v(s["joystick"][0].get<float>(), s["joystick"][1].get<float>());
            largest = std::max(largest, static_cast<double>(glm::distance(v, last)));
            last = v;
        }
        return largest;
    };
    const double frame = 1.0 / 60;
    // Rounding shifts each coordinate by up to 0.005, so a difference of two positions is off by
    // up to 0.01 on each axis, or about 0.0141 along the diagonal, just under the 0.015 allowed.
    EXPECT_LE(largest_stick_step(human_steps), human.stick_ramp * frame + 0.015);  // the rounding to 0.01 on each axis
    EXPECT_GT(largest_stick_step(expert_steps), human.stick_ramp * frame + 0.015);  // the expert's jumps
}

TEST(HumanProfile, TheSameSeedPlaysTheSameInputsAndAnotherSeedOthers) {
    const auto human = autopilot::Profile::human();
    EXPECT_EQ(inputs(human, 4), inputs(human, 4));
    EXPECT_NE(inputs(human, 4), inputs(human, 5));
}

TEST(HumanProfile, ProfilesByName) {
    EXPECT_EQ(autopilot::Profile::named("human")->name, "human");
    EXPECT_EQ(autopilot::Profile::named("expert")->reaction, 0);
    EXPECT_FALSE(autopilot::Profile::named("robot"));
}

}  // namespace
