// What the autopilot plays can be replayed: `brawl play --record` then `brawl run` gives the
// same trace byte for byte, for a mission of each level scene.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "testkit/testkit.h"

namespace {

// Runs the built program and returns its exit code; the output is copied out first, so a failing
// caller can print it.
int brawl(const std::string& args, std::string* out = nullptr) {
    const auto r = testkit::run_command(std::string(BRAWL_BINARY) + " " + args);
    if (out) *out = r.out;
    return r.code;
}

TEST(Replay, ARecordedMissionOfEachLevelSceneReplaysToTheSameTrace) {
    struct Case {
        const char* scene;
        int mission;
    };
    for (Case c : {Case{"Scene", 0}, Case{"City", 0}, Case{"Rescue", 2}}) {
        testkit::TempDir dir;
        const auto rec = dir.path() / "rec.json", played = dir.path() / "played.trace", replayed = dir.path() / "replayed.trace";
        std::string story;
        ASSERT_EQ(brawl(std::string("play --scene ") + c.scene + " --mission " + std::to_string(c.mission) + " --record " +
                            rec.string() + " --trace " + played.string(),
                        &story),
                  0)
            << story;
        EXPECT_NE(story.find("Missions played"), std::string::npos) << story;
        ASSERT_EQ(brawl("run " + rec.string() + " --trace " + replayed.string()), 0);
        const std::string a = testkit::file_text(played), b = testkit::file_text(replayed);
        EXPECT_GT(a.size(), 1000u) << c.scene;
        EXPECT_TRUE(a == b) << c.scene << ": the replay differs from the recorded run";
    }
}

}  // namespace
