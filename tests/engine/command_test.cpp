// The `brawl` command as tools use it: exit codes, messages, identical traces.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "testkit/testkit.h"

namespace fs = std::filesystem;

namespace {

using Result = testkit::CommandResult;

// Runs without a time limit, so it suits only command lines that end by themselves; the option
// tests below wrap theirs in timeout. The captured text holds stderr as well as stdout.
Result brawl(const std::string& args) { return testkit::run_command(std::string(BRAWL_BINARY) + " " + args); }

// Keeps three folders apart: the game content, the saved data, and the scenario and recording
// files. That separation lets a test claim that the data folder stayed empty or unchanged.
// GoogleTest builds a new fixture for each test, so nothing carries over between tests.
struct Command : ::testing::Test {
    testkit::TempDir content, data, work;
    // Writes a minimal valid game. It can be called again within a test to put the good scene back
    // after a case has overwritten it.
    void SetUp() override {
        content.write("build.json", R"({"scenes": ["Main"]})");
        // The Pad's button starts the particle system on the same object. With play_on_awake off,
        // the system does not start on its own, so a tap has something to change.
        content.write("scenes/Main.json", R"({"objects": [
            {"name": "Pad", "components": [{"type": "Button", "on_click": [{"target": "Pad", "call": "ParticleSystem.Play"}]},
                                           {"type": "ParticleSystem", "play_on_awake": false}]}]})");
    }
    // Each call overwrites the same s.json and returns the same path, so only the latest scenario
    // exists at a time.
    std::string scenario(const std::string& text) {
        work.write("s.json", text);
        return (work.path() / "s.json").string();
    }
    // Uses the fixture's shared data folder, so saves of one run are visible to the next within a
    // test.
    Result run(const std::string& scenario_path) {
        return brawl("run " + scenario_path + " --assets " + content.str() + " --data-dir " + data.str());
    }
};

TEST_F(Command, TheSameScenarioAndSeedGiveIdenticalTraces) {
    const auto s = scenario(R"({"prefs": {"coins": 5}, "seed": 7, "until": 2,
                               "steps": [{"at": 0.5, "tap": "Pad"}, {"at": 1, "probe": "Pad"}]})");
    // Each run gets its own empty data folder; with a shared one, the second would start from what
    // the first had saved and the comparison would not be fair.
    testkit::TempDir d1, d2;
    const auto a = brawl("run " + s + " --assets " + content.str() + " --data-dir " + d1.str());
    const auto b = brawl("run " + s + " --assets " + content.str() + " --data-dir " + d2.str());
    ASSERT_EQ(a.code, 0) << a.out;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find(R"("ev":"probe")"), std::string::npos);
    // Cuts out everything from the start of the last trace record, so the next check proves that
    // the end event comes last and not merely somewhere in the output.
    const auto last = a.out.substr(a.out.rfind("{\"f\""));
    EXPECT_NE(last.find(R"("ev":"end","prefs":{"coins":5})"), std::string::npos) << last;
}

TEST_F(Command, BadInputExitsTwoNamingTheFileAndPlaceAndWritesNothing) {
    // An empty file name means the fault is in the scenario and the good scene stays. Otherwise
    // the scene text replaces that content file, and the scenario is a plain {} that cannot be the
    // cause of the refusal.
    struct Case {
        std::string what, file, scene, scenario, expect;
    };
    // The expected text is the place or the name at fault. Places are written as paths into the
    // JSON with indices from zero, so /objects/0/components/0/duration is the duration field of
    // the first component of the first object.
    const std::vector<Case> cases = {
        {"malformed scenario", "", "", R"({"steps": [{"at": 1}]})", "/steps/0"},
        {"scenario unknown operation", "", "", R"({"steps": [{"at": 1, "call": "Button.Explode"}]})", "Explode"},
        {"scenario not JSON", "", "", R"({"steps": [)", "s.json"},
        {"content type error", "scenes/Main.json", R"({"objects": [{"name": "X", "components": [{"type": "ParticleSystem", "duration": "long"}]}]})",
         "{}", "/objects/0/components/0/duration"},
        {"unknown component", "scenes/Main.json", R"({"objects": [{"name": "X", "components": [{"type": "Teleporter"}]}]})", "{}",
         "unknown component type 'Teleporter'"},
        {"unknown field", "scenes/Main.json", R"({"objects": [{"name": "X", "components": [{"type": "ParticleSystem", "colour": 1}]}]})",
         "{}", "no field 'colour'"},
        {"unknown bound operation", "scenes/Main.json",
         R"({"objects": [{"name": "X", "components": [{"type": "Button", "on_click": [{"target": "X", "call": "ParticleSystem.Boom"}]}]}]})",
         "{}", "no operation 'Boom'"},
        {"missing object path", "scenes/Main.json",
         R"({"objects": [{"name": "X", "components": [{"type": "Button", "on_click": [{"target": "Y/Z", "call": "ParticleSystem.Play"}]}]}]})",
         "{}", "no object at path 'Y/Z'"},
    };
    for (const auto& c : cases) {
        // Restores the valid scene; otherwise a broken one written by an earlier case would still
        // be there for a case that brings none of its own.
        SetUp();
        if (!c.file.empty()) content.write(c.file, c.scene);
        const auto r = run(scenario(c.scenario));
        EXPECT_EQ(r.code, 2) << c.what << ": " << r.out;
        EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.what << ": " << r.out;
        if (!c.file.empty()) {
            // For content faults the message must name the file as well as the place within it.
            EXPECT_NE(r.out.find(c.file), std::string::npos) << c.what << ": " << r.out;
        }
        // The folder is shared by all the cases, so anything a refused run left behind would show
        // up here at once.
        EXPECT_TRUE(fs::is_empty(data.path())) << c.what;
    }
}

TEST_F(Command, EveryOptionIsCheckedBeforeTheRunStarts) {
    struct Case {
        std::string what, args;
        int code;
        std::string expect;
    };
    const auto s = scenario(R"({"until": 0.1})");
    // Marker files with known text. They are read again after every case, to prove that neither a
    // refused line nor an accepted run truncates an earlier recording or touches a saved file.
    work.write("kept.json", "the last recording");
    work.write("plain.txt", "not a folder");
    data.write("progress.txt", "saved before");
    const std::string assets = " --assets " + content.str();
    const std::string kept = (work.path() / "kept.json").string();
    // Each row breaks one option and leaves the rest valid. Limits are tried just past the edge: a
    // folder name of 256 characters against 255, seed 18446744073709551616 against a largest value
    // one lower, and 0.1 seconds at 60 fps, which is 6 frames, against a limit of 5. One row pairs
    // a good --record with a bad --data-dir, since the recording must not be opened before the
    // whole line is accepted. The last two rows must succeed, one of them creating two nested
    // folders.
    const std::vector<Case> cases = {
        {"unknown command", "bogus", 2, "unknown command 'bogus'; the commands are:\n  play"},
        {"data folder is a device", "run " + s + assets + " --data-dir /dev/null", 2, "--data-dir: /dev/null is not a folder"},
        {"data folder takes no files", "play --data-dir /proc", 2, "--data-dir: cannot create a file in folder /proc"},
        {"data folder is a file", "run " + s + assets + " --data-dir " + (work.path() / "plain.txt").string(), 2,
         "plain.txt is not a folder"},
        {"data folder under a file", "run " + s + assets + " --data-dir " + (work.path() / "plain.txt" / "d").string(), 2,
         "plain.txt is not a folder (needed to make"},
        {"data folder name too long to make", "run " + s + assets + " --data-dir " + (data.path() / std::string(256, 'd')).string(), 2,
         "--data-dir: a name of 256 characters is longer than the 255 the file system takes"},
        {"recording name too long to make", "play --scene Main --record " + (work.path() / (std::string(300, 'r') + ".json")).string(), 2,
         "--record: cannot write"},
        {"negative mission", "play --scene Main --mission -1 --record " + kept, 2, "--mission: the game's missions are 0-12, not -1"},
        {"mission past the tables", "play --scene Main --mission 13 --record " + kept, 2, "--mission: the game's missions are 0-12, not 13"},
        {"mission without a scene", "play --mission 2", 2, "--mission requires --scene"},
        {"empty scene", "play --scene ''", 2, "--scene: must not be empty"},
        {"scene not built", "play" + assets + " --scene Nowhere --record " + kept, 2,
         "--scene: no scene 'Nowhere' in the build list (" + content.str() + "/build.json)"},
        {"recording kept on a refused line", "play --record " + kept + " --data-dir /dev/null", 2, "--data-dir"},
        {"recording into a missing folder", "play --scene Main --record " + (work.path() / "gone" / "r.json").string(), 2,
         "--record: cannot write"},
        {"recording into a folder", "play --scene Main --record " + work.str(), 2, "is not a regular file"},
        {"serve on a host name", "serve --fresh --host example.com", 2, "--host: expected an IP address such as 127.0.0.1"},
        {"serve on no port", "serve --fresh --port 70000", 2, "--port"},
        {"serve fresh and kept", "serve --fresh --data-dir " + data.str(), 2, "--data-dir excludes --fresh"},
        {"serve a mission without a scene", "serve --fresh --mission 1", 2, "--mission requires --scene"},
        {"serve a scene not built", "serve --fresh" + assets + " --scene Nowhere", 2, "--scene: no scene 'Nowhere' in the build list"},
        {"serve recording into a folder", "serve --fresh --record " + work.str(), 2, "is not a regular file"},
        {"run with seed -1", "run " + s + assets + " --seed -1", 2, "--seed: a seed is a whole number from 0 to 18446744073709551615, not -1"},
        {"run with a seed past 64 bits", "run " + s + assets + " --seed 99999999999999999999999", 2,
         "--seed: a seed is a whole number from 0 to 18446744073709551615, not 99999999999999999999999"},
        {"play with seed -1", "play --seed -1", 2, "--seed: a seed is a whole number from 0"},
        {"serve with a seed past 64 bits", "serve --fresh --seed 18446744073709551616", 2, "--seed: a seed is a whole number from 0"},
        {"a run longer than the frame limit", "run " + s + assets + " --fps 60 --max-frames 5", 2,
         "s.json: /until: a run of 0.1 seconds at 60 fps is 6 frames, more than the limit of 5 (--max-frames)"},
        {"a data folder made on demand", "run " + s + assets + " --data-dir " + (data.path() / "new" / "d").string(), 0,
         R"("ev":"end")"},
        {"a data folder with saved files", "run " + s + assets + " --data-dir " + data.str(), 0, R"("ev":"end")"},
    };
    for (const auto& c : cases) {
        // A command line let through would play for minutes: bounded, it fails with timeout's 124.
        const auto r = testkit::run_command("timeout 30 " + std::string(BRAWL_BINARY) + " " + c.args);
        // A refusal must come as exit code 2; a crash or a timeout gives some other number and
        // fails here too.
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.out;
        EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.what << ": " << r.out;
        EXPECT_EQ(testkit::file_text(kept), "the last recording") << c.what;
        EXPECT_EQ(testkit::file_text(data.path() / "progress.txt"), "saved before") << c.what;
    }
    // Looks for leftover probe files after all the cases have run. The walk is recursive because
    // one case created new/d inside the data folder, and that must be clear of them as well.
    for (const auto& entry : fs::recursive_directory_iterator(data.path()))
        EXPECT_EQ(entry.path().filename().string().find(".brawl-probe"), std::string::npos) << entry.path();
}

// Saved progress on a full disk: the run goes on with the values it set, the person is told once
// on stderr, and the command ends with a failure instead of saying nothing.
TEST_F(Command, ARunWhoseSavesFailOnAFullDiskSaysSoOnceAndFails) {
    // On Linux every write to /dev/full fails with "no space left on device". Linking the save
    // file to it gives a full disk without filling one.
    fs::create_symlink("/dev/full", data.path() / "prefs.db");
    // Three values are set, so there is more than one save that could fail and repeat the warning.
    const auto s = scenario(R"({"prefs": {"coins": 5, "gems": 7, "GameId": "x"}, "until": 0.1})");
    const auto r = testkit::run_command(std::string(BRAWL_BINARY) + " run " + s + " --assets " + content.str() + " --data-dir " + data.str());
    // Code 1 separates a run that went through but lost its saves from code 2, which the other
    // tests expect for refused input.
    EXPECT_EQ(r.code, 1) << r.out;
    const std::string told = "brawl: warning: progress could not be saved in " + (data.path() / "prefs.db").string() +
                             " (database or disk is full)";
    const size_t at = r.out.find(told);
    EXPECT_NE(at, std::string::npos) << r.out;
    // Searches on from the end of the first warning for a shorter phrase, so a second message
    // counts even if its wording or path differs.
    EXPECT_EQ(r.out.find("could not be saved", at + told.size()), std::string::npos) << "told more than once: " << r.out;
    // The end event still reports the values held in memory. Keys come in byte order, which puts
    // the capital G of GameId before coins and gems.
    EXPECT_NE(r.out.find(R"("ev":"end","prefs":{"GameId":"x","coins":5,"gems":7})"), std::string::npos) << r.out;
}

TEST_F(Command, TypesListsEngineComponentsWithFieldsAndOperations) {
    const auto r = brawl("types --json");
    ASSERT_EQ(r.code, 0);
    // The whole output has to be one JSON document; a stray line before or after it makes the
    // parser throw and the test fail.
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_TRUE(j.contains("Button"));
    // Operations are a list, so this also fixes Play as the first one listed for the particle
    // system.
    EXPECT_EQ(j["ParticleSystem"]["operations"][0]["name"], "Play");
}

TEST_F(Command, ABadCommandLineExitsTwo) {
    // A known command without its required scenario is refused with the same code as an unknown
    // command, while asking for help counts as success.
    EXPECT_EQ(brawl("run").code, 2);
    EXPECT_EQ(brawl("fly --high").code, 2);
    EXPECT_EQ(brawl("--help").code, 0);
}

}  // namespace
