// Saved progress: durable writes, damaged files, values of the wrong kind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/prefs.h"
#include "runtime/prefs_store.h"
#include "testkit/testkit.h"

namespace fs = std::filesystem;

namespace {

TEST(Prefs, AWriteSurvivesTheProcessBeingKilledRightAfterItReturns) {
    testkit::TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::PrefsStore store(dir.str());
        store.set("coins", 550);
        const char done = 1;
        (void)!write(ready[1], &done, 1);
        pause();  // killed here
        _exit(0);
    }
    char done = 0;
    ASSERT_EQ(read(ready[0], &done, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    engine::PrefsStore reopened(dir.str());
    auto v = reopened.get("coins");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(std::get<int>(*v), 550);
}

TEST(Prefs, ADamagedDatabaseIsMovedAsideAndTheGameStartsEmpty) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": []})"}});
    const fs::path db = g.data_dir.path() / "prefs.db";
    std::ofstream(db, std::ios::binary) << std::string(4096, '\x5a');
    engine::PrefsStore store(g.data_dir.str());
    EXPECT_FALSE(store.get("coins").has_value());
    store.set("coins", 3);
    EXPECT_TRUE(fs::exists(g.data_dir.path() / "prefs.db.damaged"));
    EXPECT_EQ(fs::file_size(g.data_dir.path() / "prefs.db.damaged"), 4096u);
    EXPECT_TRUE(g.logged("is damaged"));
    EXPECT_EQ(std::get<int>(*engine::PrefsStore(g.data_dir.str()).get("coins")), 3);
}

TEST(Prefs, AValueOfTheOtherKindReadsAsTheDefaultAndIsLogged) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": []})"}}, R"({"prefs": {"coins": "lots", "GameId": 5}})");
    EXPECT_EQ(engine::prefs::get_int("coins", 300), 300);
    EXPECT_EQ(engine::prefs::get_string("GameId", "none"), "none");
    EXPECT_EQ(engine::prefs::get_int("missing", 9), 9);
    EXPECT_TRUE(g.logged("holds a string, not an int"));
    engine::prefs::set_int("coins", 10);
    EXPECT_EQ(engine::prefs::get_int("coins", 300), 10);
}

TEST(Prefs, NothingIsWrittenUntilTheFirstWrite) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": []})"}});
    EXPECT_EQ(engine::prefs::get_int("coins", 1), 1);
    EXPECT_FALSE(fs::exists(g.data_dir.path() / "prefs.db"));
}

}  // namespace
