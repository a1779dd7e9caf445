// Saved values of the wrong kind: the level reads the default, logs it, and writes sound ints.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/prefs.h"
#include "flow/GameManager.h"
#include "flow/GlobalScripts.h"
#include "level_fixture.h"

namespace {

// All three saved values are strings, so each integer checked at the end must have been written
// during the test. RateSeen reads as 0, which brings up the prompt, and putting it off stores 0 +
// 1 = 1.
TEST(SavedProgress, AStringWhereAnIntBelongsReadsAsTheDefaultAndIsLogged) {
    auto g = flowtest::level_game(nlohmann::json{
        {"scene", "Scene"}, {"mission", 2}, {"prefs", {{"coins", "lots"}, {"RateSeen", "often"}, {"Tank1", "x"}}}}.dump());
    g->frames(1);
    GameManager::instance->OnSuccessAfter();
    g->seconds(1.1);
    EXPECT_TRUE(flowtest::shown(*g, "Canvas/Rate")) << "\"RateSeen\" read as 0";
    GameManager::instance->OnLater();
    EXPECT_TRUE(g->logged("holds a string, not an int"));
    // The fallback of -1 differs from each expected number, so a value still held as a string
    // cannot pass.
    EXPECT_EQ(engine::prefs::get_int("coins", -1), 400);
    EXPECT_EQ(engine::prefs::get_int("Tank1", -1), 4);
    EXPECT_EQ(engine::prefs::get_int("RateSeen", -1), 1);
}

TEST(SavedProgress, ARewardTextOverAStringBalanceShowsZero) {
    auto g = flowtest::level_game(R"({"scene": "Scene", "mission": 12, "prefs": {"coins": "lots"}})");
    g->frames(1);
    GameManager::instance->OnSuccess();
    EXPECT_EQ(flowtest::text_of(*g, "Canvas/Success/Reward"), "0");
    EXPECT_EQ(engine::prefs::get_string("coins"), "lots") << "no reward at 12: the stored value is left alone";
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 13);
}

// The count starts at the largest 32-bit int, where adding one would be signed overflow, undefined
// in C++. It has to stay at that value, and the success panel must still open.
TEST(SavedProgress, PuttingThePromptOffAtTheLargestCountDoesNotOverflow) {
    auto g = flowtest::level_game(R"({"scene": "Scene", "mission": 2, "prefs": {"RateSeen": 2147483647}})");
    g->frames(1);
    GameManager::instance->OnLater();
    EXPECT_EQ(engine::prefs::get_int("RateSeen"), 2147483647);
    EXPECT_TRUE(flowtest::shown(*g, "Canvas/Success"));
}

}  // namespace
