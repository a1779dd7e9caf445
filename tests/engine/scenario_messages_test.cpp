// Bad scenario files: loading fails on the first problem, with a message naming the file, the
// place inside it and what was expected, word for word.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "runtime/scenario.h"
#include "testkit/testkit.h"

namespace {

namespace fs = std::filesystem;

// One row of the table below: the scenario's whole text and the exact complaint it must raise.
struct BadScenario {
    std::string text;
    std::string message;  // the rest of the message after "DIR/s.json: "
};

// A call whose one argument is `levels` arrays inside each other.
std::string deeply_nested_call(int levels) {
    // The text before the nested arrays is 70 bytes long and already opens four levels: the
    // scenario, steps, the step and args. Level 201 is thus the 197th inner bracket, at byte 70 +
    // 197 = 267, which is the place the table expects for a limit of 200. With 300000 levels, a
    // reader that recursed without a limit could exhaust the stack.
    return R"({"steps": [{"at": 1, "call": "HitPointReceiver.take_damage", "args": [)" + std::string(levels, '[') +
           std::string(levels, ']') + "]}]}";
}

// Bytes count from 1, so the 11 bytes of an unclosed steps array fail at byte 12. Many numbers are
// picked to look valid if narrowed carelessly: 4294967296 is 2^32 and would wrap to 0, 4294967297
// to an fps of 1, and 18446744073709551615 to -1. 1e39 fits a double but not a float, whose
// largest value is about 3.4e38. 1.0 is no integer here, although its value is whole. Steps count
// from 0, and a place goes down to the array element at fault, as in /steps/0/to/1.
const BadScenario cases[] = {
    {R"({"steps": [)", "byte 12: not valid JSON"},
    {"", "byte 1: not valid JSON"},
    {"[]", "/: expected a scenario object"},
    {R"({"scene": 1.5})", "/scene: expected a scene name or build index"},
    {R"({"mission": "1"})", "/mission: expected an integer mission index"},
    {R"({"prefs": []})", "/prefs: expected an object of saved keys"},
    {R"({"prefs": {"coins": 1, "a/b": 1.5}})", "/prefs/a/b: expected an int or a string"},
    {R"({"seed": -1})", "/seed: expected a non-negative integer"},
    {R"({"fps": 1001})", "/fps: expected frames per second, 1..1000"},
    {R"({"until": -1})", "/until: expected the real seconds to run"},
    {R"({"until": 1e18})", "/until: expected the real seconds to run, at most 1e15"},
    {R"({"until": 1e400})", "byte 16: a number beyond the range of a double"},
    {deeply_nested_call(300000), "byte 267: nested deeper than 200 levels"},
    {R"({"device": []})", "/device: expected a device object"},
    {R"({"device": {"network": "yes"}})", "/device/network: unknown or mistyped device setting 'network'"},
    {R"({"device": {"latency": -1}})", "/device/latency: unknown or mistyped device setting 'latency'"},
    {R"({"device": {"installed": ["a", 1]}})", "/device/installed: expected package names"},
    {R"({"promo_server": 1})", "/promo_server: expected true or false"},
    {R"({"settings": {"A": "x", "B": 1}})", "/settings/B: expected a string"},
    {R"({"steps": {}})", "/steps: expected an array of steps"},
    {R"({"steps": [1]})", "/steps/0: expected a step object"},
    {R"({"steps": [{"tap": "A"}]})", "/steps/0/at: expected the real second the step runs at"},
    {R"({"steps": [{"at": 1}]})", "/steps/0: expected exactly one of tap, call, joystick, key, button, move, probe, set"},
    {R"({"steps": [{"at": 1, "tap": "A", "probe": "B"}]})",
     "/steps/0: expected exactly one of tap, call, joystick, key, button, move, probe, set"},
    {R"({"steps": [{"at": 1, "tap": "A"}, {"at": 0.5, "tap": "#"}]})",
     "/steps/1/tap: expected an object selector: a path or \"#Tag\""},
    {R"({"steps": [{"at": 1, "move": "A"}]})", "/steps/0: a move needs \"to\": a position or a selector"},
    {R"({"steps": [{"at": 1, "move": "A", "to": [1, 2]}]})", "/steps/0/to: expected [x, y, z]"},
    {R"({"steps": [{"at": 1, "move": "A", "to": 5}]})", "/steps/0/to: expected an object selector: a path or \"#Tag\""},
    {R"({"steps": [{"at": 1, "move": "A", "to": "B", "offset": 1}]})", "/steps/0/offset: expected [x, y, z]"},
    {R"({"steps": [{"at": 1, "joystick": [1, "a"]}]})", "/steps/0/joystick: expected [x, y], each in -1..1"},
    {R"({"steps": [{"at": 1, "key": "Nope"}]})", "/steps/0/key: expected a key name such as \"RightArrow\""},
    {R"({"steps": [{"at": 1, "button": ""}]})", "/steps/0/button: expected a button name such as \"Fly\""},
    {R"({"steps": [{"at": 1, "key": "Space", "hold": -1}]})", "/steps/0/hold: expected seconds"},
    {R"({"steps": [{"at": 1, "call": 1}]})",
     "/steps/0/call: expected \"SELECTOR/Type.Operation\" or \"Type.Operation\""},
    {R"({"steps": [{"at": 1, "call": "#Tag.Play"}]})", "/steps/0/call: expected \"#Tag/Type.Operation\""},
    {R"({"steps": [{"at": 1, "call": "A/B/Play"}]})", "/steps/0/call: expected \"Type.Operation\""},
    {R"({"steps": [{"at": 1, "call": "Nope.Play"}]})", "/steps/0/call: unknown component type 'Nope'"},
    {R"({"steps": [{"at": 1, "call": "#T/Button.Explode"}]})", "/steps/0/call: 'Button' has no operation 'Explode'"},
    {R"({"steps": [{"at": 1, "call": "ParticleSystem.Play", "args": 1}]})", "/steps/0/args: expected [] or [one argument]"},
    {R"({"steps": [{"at": 1, "call": "ParticleSystem.Play", "args": [3]}]})", "/steps/0/args: 'Play' takes no argument"},
    {R"({"steps": [{"at": 1, "call": "HitPointReceiver.take_damage", "args": []}]})",
     "/steps/0/args: 'take_damage' takes an int"},
    {R"({"steps": [{"at": 1, "call": "HitPointReceiver.take_damage", "args": [4294967296]}]})",
     "/steps/0/args: 'take_damage' takes an int in -2147483648..2147483647"},
    {R"({"steps": [{"at": 1, "call": "GameManager.OnFailAfter", "args": [1e39]}]})",
     "/steps/0/args: 'OnFailAfter' takes a number that fits a float"},
    {R"({"steps": [{"at": 1, "tap": "A", "bogus": 1}]})", "/steps/0/bogus: unknown step key 'bogus'"},
    {R"({"scene": 4294967296})", "/scene: expected a scene name or build index"},
    {R"({"mission": 4294967296})", "/mission: expected an integer mission index in -2147483648..2147483647"},
    {R"({"mission": -2147483649})", "/mission: expected an integer mission index in -2147483648..2147483647"},
    {R"({"mission": 1.0})", "/mission: expected an integer mission index"},
    {R"({"prefs": {"coins": 4294967296}})", "/prefs/coins: expected an int in -2147483648..2147483647 or a string"},
    {R"({"prefs": {"coins": 18446744073709551615}})", "/prefs/coins: expected an int in -2147483648..2147483647 or a string"},
    {R"({"prefs": {"coins": -2147483649}})", "/prefs/coins: expected an int in -2147483648..2147483647 or a string"},
    {R"({"fps": 4294967297})", "/fps: expected frames per second, 1..1000"},
    {R"({"fps": 60.5})", "/fps: expected frames per second, 1..1000"},
    {R"({"steps": [{"at": 1, "move": "A", "to": [0, 1e39, 0]}]})", "/steps/0/to/1: expected a number that fits a float"},
    {R"({"steps": [{"at": 1, "move": "A", "to": "B", "offset": [-1e39, 0, 0]}]})",
     "/steps/0/offset/0: expected a number that fits a float"},
    {R"({"steps": [{"at": 1, "joystick": [0, 1e39]}]})", "/steps/0/joystick/1: expected a number that fits a float"},
    {R"({"bogus": 1})", "/bogus: unknown scenario key 'bogus'"},
};

// Runs the table through one file name, then tries a file that does not exist. Messages are
// compared whole, so any change of wording in the loader has to be made in the table too.
TEST(ScenarioMessages, EachBadScenarioNamesItsFileAndPlaceWordForWord) {
    testkit::TempDir dir;
    const std::string file = (dir.path() / "s.json").string();
    for (const auto& c : cases) {
        // Replaces the text of the case before, so the cases share one path and one expected
        // prefix.
        dir.write("s.json", c.text);
        try {
            engine::Scenario::load(file);
            // Reached when load accepts the text. The text is cut to 200 characters because the
            // nested case alone is over 600000 long.
            ADD_FAILURE() << c.text.substr(0, 200) << ": loaded";
        } catch (const engine::ContentError& e) {
            // Just ContentError is caught. Another exception type would leave the loop and fail
            // the test, with the remaining cases not run.
            EXPECT_EQ(e.what(), file + ": " + c.message) << c.text.substr(0, 200);
        }
    }
    const std::string missing = (dir.path() / "missing.json").string();
    try {
        engine::Scenario::load(missing);
        ADD_FAILURE() << "a missing file loaded";
    } catch (const engine::ContentError& e) {
        // The place is the root, as there is no content to point into, and the ending is the
        // system's own text for a missing file.
        EXPECT_EQ(e.what(), missing + ": /: cannot read the scenario file: No such file or directory");
    }
}

// Joins n copies with commas and no trailing one, as JSON arrays need: "1" three times gives
// 1,1,1, and n of 0 gives an empty string.
std::string repeated(const std::string& item, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + item;
    return out;
}

// What a scenario file may hold is bounded before any of it is simulated: its size, its counts,
// the kind of file, and the frames its run takes.
TEST(ScenarioMessages, ScenariosPastTheLimitsAreRefusedBeforeTheyRun) {
    struct Case {
        const char* name;
        // Creates the thing to be loaded at the given path, which does not exist yet.
        std::function<void(const std::string& file)> make;
        std::string message;
    };
    // Returns a function that owns its copy of the text, because it is called long after this call
    // has ended. Its stream is a temporary, closed before load opens the file.
    const auto text = [](std::string t) { return [t](const std::string& f) { std::ofstream(f, std::ios::binary) << t; }; };
    // Keeps the bare pointer, so the target has to outlive the table, as the string literals
    // passed here do. The loader must judge what the link leads to, not the link itself.
    const auto link_to = [](const char* target) { return [target](const std::string& f) { fs::create_symlink(target, f); }; };
    std::string prefs;
    // Runs up to and including 10000, which makes 10001 keys, one past the limit. The names
    // differ, since equal keys would merge into one.
    for (int i = 0; i <= 10000; ++i) prefs += (i ? "," : "") + ("\"k" + std::to_string(i) + "\": 1");
    // Each input goes wrong in its own way if simply read: a FIFO blocks until someone writes, and
    // the two devices have no end. The million and one steps are bare numbers, yet the expected
    // message is about the count, so the count has to be checked before the elements. The 10001
    // calls are within the step limit but past the one for calls, and the message names index
    // 10000, the first call too many.
    const Case cases[] = {
        {"a FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "/: cannot read the scenario file: not a regular file"},
        {"/dev/zero", link_to("/dev/zero"), "/: cannot read the scenario file: not a regular file"},
        {"/dev/urandom", link_to("/dev/urandom"), "/: cannot read the scenario file: not a regular file"},
        {"a folder", [](const std::string& f) { fs::create_directory(f); }, "/: cannot read the scenario file: a folder, not a file"},
        {"a sparse file of 8 GB", [](const std::string& f) {
             std::ofstream(f) << "{}";
             // Stretches the file to 8 GB without filling the disk, as the added part is a hole.
             // The long long constant matters: 8 << 30 overflows an int. The file starts as a
             // valid empty scenario, so its size is what has to refuse it.
             ASSERT_EQ(::truncate(f.c_str(), 8LL << 30), 0);
         }, "/: cannot read the scenario file: larger than 64 MB"},
        {"10001 saved keys", text("{\"prefs\": {" + prefs + "}}"), "/prefs: 10001 saved keys, more than the 10000 a scenario may set"},
        {"a million and one steps", text("{\"steps\": [" + repeated("1", 1000001) + "]}"),
         "/steps: 1000001 steps, more than the 1000000 a scenario may hold"},
        {"10001 calls", text("{\"steps\": [" + repeated(R"({"at": 1, "call": "ParticleSystem.Play"})", 10001) + "]}"),
         "/steps/10000: more than 10000 calls of game operations in one scenario"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, because a FIFO, a link or a folder left at the path would
        // get in the way of the next one.
        testkit::TempDir dir;
        const std::string file = (dir.path() / "s.json").string();
        c.make(file);
        try {
            engine::Scenario::load(file);
            ADD_FAILURE() << "loaded";
        } catch (const engine::ContentError& e) {
            // The file name is the link's own path, not its target's.
            EXPECT_EQ(e.what(), file + ": " + c.message);
        }
    }
}

TEST(ScenarioMessages, ARunLongerThanTheFrameLimitIsRefusedNamingTheLimit) {
    // Parsing takes these values, as 1e15 is the largest until allowed. The length of the run is a
    // separate check, made against a limit the caller passes. The name given here serves as the
    // message's prefix and no such file is read.
    engine::Scenario s = engine::Scenario::parse(nlohmann::json::parse(R"({"until": 1e15, "fps": 1000})"), "long.json");
    try {
        s.check_length(engine::Scenario::default_max_frames);
        ADD_FAILURE() << "accepted";
    } catch (const engine::ContentError& e) {
        EXPECT_EQ(std::string(e.what()), "long.json: /until: a run of 1e+15 seconds at 1000 fps is 1000000000000000000 frames, more "
                                         "than the limit of 1296000 (--max-frames)");
    }
    // Six hours at 60 fps are 21600 * 60 = 1296000 frames, exactly the limit, so the limit itself
    // is allowed. At 61 fps the run has 1317600 frames and is refused.
    s.until = 6 * 3600;
    s.fps = 60;
    EXPECT_NO_THROW(s.check_length(engine::Scenario::default_max_frames));
    s.fps = 61;
    EXPECT_THROW(s.check_length(engine::Scenario::default_max_frames), engine::ContentError);
}

}  // namespace
