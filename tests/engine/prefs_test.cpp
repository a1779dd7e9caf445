// Saved progress: durable writes, damaged files, locked files, rows and values of the wrong kind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "engine/prefs.h"
#include "runtime/prefs_store.h"
#include "testkit/testkit.h"

namespace fs = std::filesystem;

namespace {

// A second connection to a store, as another process would hold it.
struct Connection {
    // Null until the constructor opens the file. Closing a null handle is a harmless no-op in
    // SQLite.
    sqlite3* db = nullptr;
    // Opening takes no lock on the file. SQLite locks it when a statement first needs it, so a
    // test can hold a Connection and choose the moment at which it starts to block the store.
    explicit Connection(const fs::path& file) { sqlite3_open(file.c_str(), &db); }
    // Closing rolls back a transaction still open and so drops its lock. Statements prepared on
    // the handle must be finalized first, or SQLite refuses to close it.
    ~Connection() { sqlite3_close(db); }
    // Runs one or more statements separated by semicolons. It returns void because ASSERT_EQ needs
    // that, and a failed assertion leaves this method but not the test that called it.
    void exec(const std::string& sql) const {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
    }
};

// Lists the names directly inside the folder. Comparing whole sets catches a leftover journal or a
// moved file as well as a missing one.
std::set<std::string> files_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// Given to the store in the lock test. That test holds the lock on the same thread that calls the
// store, so the lock cannot clear during a call and a longer wait would just slow the test.
constexpr std::chrono::milliseconds kShortWait{20};

// Runs `work` in a child process and kills it (SIGKILL) where it first calls the `killed_here` it
// is given.
void kill_child_where_it_waits(const std::function<void(const std::function<void()>& killed_here)>& work) {
    // The child reports through this pipe that it has reached the point where it is to die.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        work([&] {
            const char done = 1;
            (void)!write(ready[1], &done, 1);
            // Holds the child here with its store still open, so no destructor gets a chance to
            // write anything before the kill.
            pause();
        });
        // Leaves without running the exit handlers and test reporting that the child inherited
        // from the parent.
        _exit(0);
    }
    char done = 0;
    // Blocks until the child's byte arrives, so the kill comes after the store calls ahead of
    // killed_here have returned. The work must therefore reach killed_here.
    ASSERT_EQ(read(ready[0], &done, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is gone, which also releases its file locks, before the caller reopens
    // the same store.
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
    // A child that ran to its end would have exited with 0, so this proves that the signal ended
    // it.
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST(Prefs, AWriteSurvivesTheProcessBeingKilledRightAfterItReturns) {
    testkit::TempDir dir;
    // The helper's own assertions return from the helper alone. This wrapper stops the test as
    // well when one of them fails.
    ASSERT_NO_FATAL_FAILURE(kill_child_where_it_waits([&](const std::function<void()>& killed_here) {
        engine::PrefsStore store(dir.str());
        store.set("coins", 550);
        // The store is still in scope here, so the value must have reached the file during set and
        // not in the destructor.
        killed_here();
    }));
    engine::PrefsStore reopened(dir.str());
    auto v = reopened.get("coins");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(std::get<int>(*v), 550);
}

// A frame's writes reach the disk together at its end: a process killed between two writes of
// one frame keeps what earlier frames wrote and nothing of that frame; one killed after the frame
// ended keeps all of it.
TEST(Prefs, AFramesWritesSurviveAKillAllTogetherOrNotAtAll) {
    for (const bool frame_ended : {false, true}) {
        testkit::TempDir dir;
        ASSERT_NO_FATAL_FAILURE(kill_child_where_it_waits([&](const std::function<void()>& killed_here) {
            // The first frame commits coins 100 and level 1, the state that a kill inside the
            // second frame must leave behind.
            engine::PrefsStore store(dir.str());
            store.begin_frame();
            store.set("coins", 100);
            store.set("level", 1);
            store.end_frame();
            store.begin_frame();
            store.set("coins", 250);
            if (!frame_ended) killed_here();  // between two writes of the frame
            store.erase("level");
            store.set("GameId", std::string("demo"));
            store.end_frame();
            killed_here();
        }));
        engine::PrefsStore reopened(dir.str());
        using Values = std::map<std::string, engine::PrefsStore::Value, std::less<>>;
        // Killed inside the second frame, coins stays 100 and level stays 1, although set("coins",
        // 250) had returned. Killed after it, coins is 250, level is erased and GameId is added.
        const Values kept = frame_ended ? Values{{"GameId", std::string("demo")}, {"coins", 250}} : Values{{"coins", 100}, {"level", 1}};
        EXPECT_EQ(reopened.all(), kept) << (frame_ended ? "killed after the frame" : "killed inside the frame");
    }
}

TEST(Prefs, ADamagedDatabaseIsMovedAsideAndTheGameStartsEmpty) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": []})"}});
    const fs::path db = g.data_dir.path() / "prefs.db";
    // Lacks the header of an SQLite file. The stream is a temporary, so the bytes are flushed and
    // the file closed before the store opens it.
    std::ofstream(db, std::ios::binary) << std::string(4096, '\x5a');
    engine::PrefsStore store(g.data_dir.str());
    EXPECT_FALSE(store.get("coins").has_value());
    store.set("coins", 3);
    EXPECT_TRUE(fs::exists(g.data_dir.path() / "prefs.db.damaged"));
    // The unchanged size shows that the old file was moved, not rewritten.
    EXPECT_EQ(fs::file_size(g.data_dir.path() / "prefs.db.damaged"), 4096u);
    EXPECT_TRUE(g.logged("is damaged"));
    EXPECT_EQ(std::get<int>(*engine::PrefsStore(g.data_dir.str()).get("coins")), 3);
}

TEST(Prefs, AValueOfTheOtherKindReadsAsTheDefaultAndIsLogged) {
    // Seeds the store with the kinds swapped: coins holds a string and GameId an int.
    testkit::Game g({{"scenes/Main.json", R"({"objects": []})"}}, R"({"prefs": {"coins": "lots", "GameId": 5}})");
    EXPECT_EQ(engine::prefs::get_int("coins", 300), 300);
    EXPECT_EQ(engine::prefs::get_string("GameId", "none"), "none");
    EXPECT_EQ(engine::prefs::get_int("missing", 9), 9);
    EXPECT_TRUE(g.logged("holds a string, not an int"));
    // A write replaces the value together with its kind, so the key reads as an int again.
    engine::prefs::set_int("coins", 10);
    EXPECT_EQ(engine::prefs::get_int("coins", 300), 10);
}

TEST(Prefs, NothingIsWrittenUntilTheFirstWrite) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": []})"}});
    // Reading a missing key gives the default and must not create the database file.
    EXPECT_EQ(engine::prefs::get_int("coins", 1), 1);
    EXPECT_FALSE(fs::exists(g.data_dir.path() / "prefs.db"));
}

TEST(Prefs, AStoreLockedByAnotherProcessIsLeftWholeAndTheRunGoesOnWithoutSaving) {
    struct Case {
        const char* lock;
        bool locked_before_loading;
        bool keys_seen;  // a reserved lock still lets the keys be read
    };
    // An exclusive lock taken before loading hides the keys. Taken after loading, it leaves the
    // loaded ones readable from memory. An immediate lock blocks other writers but not readers.
    for (const Case& c : {Case{"BEGIN EXCLUSIVE", true, false}, Case{"BEGIN EXCLUSIVE", false, true},
                          Case{"BEGIN IMMEDIATE", true, true}}) {
        SCOPED_TRACE(std::string(c.lock) + (c.locked_before_loading ? " before loading" : " after loading"));
        testkit::Game g({{"scenes/Main.json", R"({"objects": []})"}});
        const fs::path db = g.data_dir.path() / "prefs.db";
        {
            engine::PrefsStore first(g.data_dir.str());
            first.set("coins", 550);
            first.set("GameId", "demo");
        }
        const auto files_before = files_in(g.data_dir.path());
        Connection other(db);
        // Built before the lock in all three cases: the store loads at its first get, so the lock
        // on either side of that get decides what is seen.
        engine::PrefsStore store(g.data_dir.str(), kShortWait);
        // Captures the get and both sets, so that a repeated message would show up in the count
        // below.
        testing::internal::CaptureStderr();
        if (c.locked_before_loading) other.exec(c.lock);
        EXPECT_EQ(store.get("coins").has_value(), c.keys_seen);
        if (!c.locked_before_loading) other.exec(c.lock);
        store.set("coins", 1);
        store.set("gems", 2);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::get<int>(*store.get("coins")), 1);  // the run sees its own progress
        EXPECT_FALSE(store.saving());
        // Frees the file so that the reopened store can read what is really on disk.
        other.exec("ROLLBACK");
        EXPECT_TRUE(g.logged("is locked by another process"));
        const size_t said = err.find("is locked by another process");
        ASSERT_NE(said, std::string::npos) << err;
        EXPECT_EQ(err.find("is locked by another process", said + 1), std::string::npos) << err;  // once
        EXPECT_FALSE(g.logged("is damaged"));
        EXPECT_EQ(files_in(g.data_dir.path()), files_before);
        engine::PrefsStore reopened(g.data_dir.str());
        // Neither coins 1 nor gems 2 reached the file. They lived in the memory of the locked-out
        // store.
        EXPECT_EQ(reopened.all(), (std::map<std::string, engine::PrefsStore::Value, std::less<>>{
                                      {"GameId", std::string("demo")}, {"coins", 550}}));
    }
}

TEST(Prefs, AStoreWhoseTableCannotHoldOurKeysIsMovedAsideAndAGoodOneStarted) {
    struct Case {
        const char* schema;
        std::map<std::string, engine::PrefsStore::Value, std::less<>> kept;  // rows read before the fault showed
    };
    // In turn: wrong column names, a key without a primary key, a view in place of the table, and
    // an extra NOT NULL column without a default, which rejects a new row that does not fill it.
    const Case cases[] = {
        {"CREATE TABLE prefs (name TEXT, value BLOB); INSERT INTO prefs VALUES ('coins', 9)", {}},
        {"CREATE TABLE prefs (key TEXT, ival INTEGER, sval TEXT); INSERT INTO prefs VALUES ('coins', 9, NULL)", {}},
        {"CREATE VIEW prefs AS SELECT 'coins' AS key, 9 AS ival, NULL AS sval", {}},
        {"CREATE TABLE prefs (key TEXT PRIMARY KEY, ival INTEGER, sval TEXT, since INTEGER NOT NULL);"
         "INSERT INTO prefs VALUES ('gems', 7, NULL, 1)",
         {{"gems", 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        testkit::Game g({{"scenes/Main.json", R"({"objects": []})"}});
        const fs::path db = g.data_dir.path() / "prefs.db";
        Connection(db).exec(c.schema);
        engine::PrefsStore store(g.data_dir.str());
        EXPECT_EQ(store.all(), c.kept);
        store.set("coins", 3);
        EXPECT_TRUE(g.logged("is damaged"));
        EXPECT_EQ(files_in(g.data_dir.path()), (std::set<std::string>{"prefs.db", "prefs.db.damaged"}));
        // Rows that were read move into the new file along with the new write: the last case ends
        // with gems 7 and coins 3, the others with coins 3 alone.
        auto expected = c.kept;
        expected["coins"] = 3;
        EXPECT_EQ(engine::PrefsStore(g.data_dir.str()).all(), expected);
        Connection aside(g.data_dir.path() / "prefs.db.damaged");  // the old file as it was
        sqlite3_stmt* q = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(aside.db, "SELECT count(*) FROM prefs", -1, &q, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(q, 0), 1);
        // Must come before aside is destroyed, since a live statement would keep its connection
        // from closing.
        sqlite3_finalize(q);
    }
}

TEST(Prefs, ARowThatIsNotOursIsSkippedAndLoggedAndTheOthersLoad) {
    struct Case {
        const char* row;
        const char* logged;
    };
    // Values are in the order key, ival, sval. SQLite keeps 2.5 as a real even in an INTEGER
    // column, and 1099511627776 is 2^40, past a 32-bit int.
    const Case cases[] = {
        {"(NULL, 1, NULL)", "skipped a row whose key is missing"},
        {"(x'6b6579', 1, NULL)", "skipped a row whose key is not a text"},
        {"('empty', NULL, NULL)", "skipped key 'empty', it has no value"},
        {"('blob', NULL, x'00ff')", "skipped key 'blob', its value is neither an int nor a text"},
        {"('half', 2.5, NULL)", "skipped key 'half', its value is neither an int nor a text"},
        {"('both', 1, 'one')", "skipped key 'both', its value is neither an int nor a text"},
        {"('huge', 1099511627776, NULL)", "skipped key 'huge', its number 1099511627776 is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        testkit::Game g({{"scenes/Main.json", R"({"objects": []})"}});
        {
            engine::PrefsStore first(g.data_dir.str());
            first.set("coins", 550);
            first.set("GameId", "demo");
        }
        // The values go in by position, so this relies on the store's table having just these
        // three columns. The first store is closed by then.
        Connection(g.data_dir.path() / "prefs.db").exec(std::string("INSERT INTO prefs VALUES ") + c.row);
        engine::PrefsStore store(g.data_dir.str());
        EXPECT_EQ(store.all(), (std::map<std::string, engine::PrefsStore::Value, std::less<>>{
                                   {"GameId", std::string("demo")}, {"coins", 550}}));
        EXPECT_TRUE(g.logged(c.logged));
        // One bad row must not condemn the file: it stays in place and the good rows load.
        EXPECT_FALSE(g.logged("is damaged"));
    }
}

}  // namespace
