// Two runs compared: where their traces first differ, and kind by kind what came of each.
#include <gtest/gtest.h>

#include <fstream>

#include "runtime/live/fork.h"
#include "runtime/live/run_compare.h"
#include "testkit/testkit.h"

namespace {

using engine::live::Marker;

// Deaths and mission results mark the timeline, as the game's reader marks them.
engine::live::MarkerReader markers() {
    // Called with one trace line at a time; an empty result means the line marks nothing.
    return [](const nlohmann::ordered_json& line) -> std::optional<Marker> {
        // `ev` is tested first because the other keys depend on it: `state` is read just on a
        // "state" line, and `value` below just on a "text" line.
        if (line["ev"] == "state" && line["state"] == "Dead") return Marker{"kill", line["path"].get<std::string>() + " killed"};
        if (line["ev"] == "text" && line["value"] == "Mission complete") return Marker{"result", "Mission complete"};
        return std::nullopt;
    };
}

// The cases replace lines by index, so adding or moving a line here means changing their numbers.
// The health bar is filled twice, to 1.0 and then to 0.5, and the later value counts as what was
// left. The other bar must stay out of the health line.
const std::vector<std::string> base = {
    R"({"f":0,"ev":"scene","name":"City"})",
    R"({"f":10,"ev":"fill","path":"Level/Canvas/HealthBar/Fill","value":1.0})",
    R"({"f":30,"ev":"state","path":"Gangster1","state":"Dead"})",
    R"({"f":40,"ev":"fill","path":"Level/Canvas/HealthBar/Fill","value":0.5})",
    R"({"f":40,"ev":"fill","path":"Level/Canvas/TransformBar/Fill","value":0.25})",
    R"({"f":50,"ev":"text","path":"Level/Canvas/Result","value":"Mission complete"})",
    R"({"f":60,"ev":"end","prefs":{"coins":500,"Level":2}})",
};

TEST(RunCompare, EachKindSaysSameOrWhatEachRunHad) {
    // One change to `base`, the frame where the traces must part, and the line of the report that
    // must tell it.
    struct Case {
        const char* what;
        size_t line;           // of `base`, replaced by `with` (past the end: added)
        std::string with;
        int64_t diverge;
        std::string kind_line;  // the report's line that tells it
    };
    // In "a longer run" the end moves from frame 60 to 90, yet the difference is at 60, where one
    // trace has a line and the other has none. "other saved keys" lists the keys that changed and
    // leaves out `Level`, which is 2 in both.
    const Case cases[] = {
        {"a kill more", 2, R"({"f":30,"ev":"state","path":"Gangster2","state":"Dead"})", 30,
         "kills: 1 (Gangster1 killed at 30) -> 1 (Gangster2 killed at 30)"},
        {"no result", 5, R"({"f":50,"ev":"text","path":"Level/Canvas/Result","value":"Mission failed"})", 50,
         "results: Mission complete at 50 -> none"},
        {"a longer run", 6, R"({"f":90,"ev":"end","prefs":{"coins":500,"Level":2}})", 60,
         "time: 60 frames (1.00 s) -> 90 frames (1.50 s)"},
        {"less health left", 3, R"({"f":40,"ev":"fill","path":"Level/Canvas/HealthBar/Fill","value":0.25})", 40,
         "health left: Level/Canvas/HealthBar/Fill 0.5 -> 0.25"},
        {"other saved keys", 6, R"({"f":60,"ev":"end","prefs":{"coins":300,"Gift":1,"Level":2}})", 60,
         "saved keys: Gift (none) -> 1; coins 500 -> 300"},
        {"a line more at the end", 7, R"({"f":70,"ev":"quit"})", 70, "time: 60 frames (1.00 s) -> 70 frames (1.17 s)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> other = base;
        // Index 7 is the size of `base`, so the last case adds its line where the others replace
        // one.
        if (c.line < other.size()) other[c.line] = c.with;
        else other.push_back(c.with);
        // Each trace is reduced to digests by frame, and the first frame whose digests differ is
        // the answer.
        const auto diverge = engine::live::first_difference(engine::live::frame_digests(base), engine::live::frame_digests(other));
        EXPECT_EQ(diverge, c.diverge) << c.what;
        // The 60 is the frame rate behind the seconds in the report: 90 frames are 1.50 s and 70
        // frames 1.17 s.
        const std::string report = engine::live::compare_runs(engine::live::summarize_run(base, markers()),
                                                              engine::live::summarize_run(other, markers()), diverge, 60);
        EXPECT_NE(report.find("first difference: frame " + std::to_string(c.diverge) + " ("), std::string::npos) << report;
        // The line breaks on both sides make this match a whole line, so text before or after the
        // expected words fails.
        EXPECT_NE(report.find("\n" + c.kind_line + "\n"), std::string::npos) << c.what << ":\n" << report;
        size_t same = 0;
        // The report has five kinds and a case changes one of them, which leaves four that say
        // "same". The search goes on from `at + 1` so that it does not find the same place again.
        for (size_t at = report.find(": same"); at != std::string::npos; at = report.find(": same", at + 1)) ++same;
        EXPECT_EQ(same, 4u) << c.what << ": only its kind differs\n" << report;
    }
    // A run against itself: with no frame of difference to pass, the report is compared in full,
    // which also fixes the order of its lines.
    const std::string alike = engine::live::compare_runs(engine::live::summarize_run(base, markers()),
                                                         engine::live::summarize_run(base, markers()), std::nullopt, 60);
    EXPECT_EQ(alike, "first difference: none, the traces are the same\n"
                     "kills: same, 1 (Gangster1 killed at 30)\n"
                     "results: same, Mission complete at 50\n"
                     "time: same, 60 frames (1.00 s)\n"
                     "health left: same\n"
                     "saved keys: same\n");
}

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an empty
// string.
std::string text_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `brawl run A --vs B`: both traces written as `brawl run` writes each, and where they part.
TEST(RunCompare, TheCommandRunsBothWritesTheirTracesAndTellsWhereTheyDiffer) {
    testkit::TempDir dir;
    // Left without its closing bracket on purpose: a.json closes the list right away, b.json adds
    // one more step first.
    const std::string steps = R"([{"at": 0.2, "joystick": [0.6, 1]}, {"at": 2.5, "joystick": [-0.7, 0.4]})";
    dir.write("a.json", R"({"scene": "City", "mission": 0, "seed": 5, "until": 3, "steps": )" + steps + "]}");
    dir.write("b.json", R"({"scene": "City", "mission": 0, "seed": 5, "until": 3, "steps": )" + steps +
                            R"(, {"at": 1.5, "set": {"path": "Player", "component": "HeroController", "field": "turnSpeed", "value": 2000}}]})");
    const std::string brawl = BRAWL_BINARY, a = (dir.path() / "a.json").string(), b = (dir.path() / "b.json").string();
    const std::string prefix = (dir.path() / "vs").string();
    // One prefix for two traces: the command writes the first run's to `vs.a` and the second's to
    // `vs.b`.
    const auto vs = testkit::run_command(brawl + " run " + a + " --vs " + b + " --trace " + prefix);
    ASSERT_EQ(vs.code, 0) << vs.out;
    // The exit code is 0 although the runs differ; a difference is a result and not an error.
    EXPECT_NE(vs.out.find("first difference: frame "), std::string::npos) << vs.out;
    EXPECT_EQ(vs.out.find("the traces are the same"), std::string::npos) << vs.out;
    // Runs each scenario again by itself and compares the files, so running two in one command
    // must not change what either writes.
    for (const auto& [file, suffix] : {std::pair{a, ".a"}, std::pair{b, ".b"}}) {
        const auto alone = testkit::run_command(brawl + " run " + file + " --trace " + prefix + suffix + ".alone");
        ASSERT_EQ(alone.code, 0) << alone.out;
        EXPECT_EQ(text_of(prefix + suffix), text_of(prefix + suffix + ".alone")) << suffix;
    }
    // A scenario that cannot be read ends the command with code 2 and a message that names the
    // file.
    const auto bad = testkit::run_command(brawl + " run " + a + " --vs " + (dir.path() / "missing.json").string());
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.out.find("missing.json: /: cannot read the scenario file"), std::string::npos) << bad.out;
}

}  // namespace
