// `brawl play` is the game's first impression: the autopilot must win every mission of the
// mission list through the menus, and the City's objective missions, with the default seed and
// with twenty others.
#include <gtest/gtest.h>

#include <regex>

#include "testkit/testkit.h"

namespace {

std::string play(uint64_t seed) {
    const auto r = testkit::run_command(std::string(BRAWL_BINARY) + " play --seed " + std::to_string(seed));
    EXPECT_EQ(r.code, 0) << r.out;
    return r.out;
}

class Seeds : public ::testing::TestWithParam<uint64_t> {};

TEST_P(Seeds, TheAutopilotWinsEveryMissionOfTheList) {
    const std::string story = play(GetParam());
    EXPECT_NE(story.find("Screen: MainMenu"), std::string::npos);
    EXPECT_NE(story.find("Screen: Shop"), std::string::npos);
    std::smatch won;
    ASSERT_TRUE(std::regex_search(story, won, std::regex("Won (\\d+) of (\\d+)"))) << story;
    EXPECT_EQ(won[1], won[2]) << story;
    EXPECT_EQ(won[2], "7") << story;
    for (int mission = 0; mission < 7; ++mission)
        EXPECT_TRUE(std::regex_search(story, std::regex("Scene +" + std::to_string(mission) + " +success")))
            << "mission " << mission << "\n" << story;
}

// The City's objective missions, played from the level: the autopilot follows the arrow to each
// marker and fights what comes, and wins each of them.
TEST_P(Seeds, TheAutopilotWinsEachObjectiveMissionOfTheCity) {
    for (int mission = 3; mission <= 6; ++mission) {
        const auto r = testkit::run_command(std::string(BRAWL_BINARY) + " play --scene City --mission " + std::to_string(mission) +
                                            " --seed " + std::to_string(GetParam()));
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_TRUE(std::regex_search(r.out, std::regex("City +" + std::to_string(mission) + " +success"))) << r.out;
    }
}

// The sanitizer build is many times slower: it plays three seeds, the normal build twenty-one.
#if defined(__SANITIZE_ADDRESS__)
INSTANTIATE_TEST_SUITE_P(Autopilot, Seeds, ::testing::Range<uint64_t>(1, 4));
#else
INSTANTIATE_TEST_SUITE_P(Autopilot, Seeds, ::testing::Range<uint64_t>(1, 22));
#endif

}  // namespace
