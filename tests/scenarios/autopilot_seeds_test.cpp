// `brawl play` is the game's first impression: the autopilot must win every mission of the
// mission list through the menus, with the default seed and with twenty others.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <regex>

namespace {

std::string play(uint64_t seed) {
    const std::string cmd = std::string(BRAWL_BINARY) + " play --seed " + std::to_string(seed) + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string text;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) text.append(buf.data(), n);
    EXPECT_EQ(WEXITSTATUS(pclose(p)), 0) << text;
    return text;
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

// The sanitizer build is many times slower: it plays three seeds, the normal build twenty-one.
#if defined(__SANITIZE_ADDRESS__)
INSTANTIATE_TEST_SUITE_P(Autopilot, Seeds, ::testing::Range<uint64_t>(1, 4));
#else
INSTANTIATE_TEST_SUITE_P(Autopilot, Seeds, ::testing::Range<uint64_t>(1, 22));
#endif

}  // namespace
