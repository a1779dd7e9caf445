// `brawl playtest --set`: the edit's text read into a set step (or refused saying why), and the
// matrix run as it is and with the edits, both win rates side by side.
#include <gtest/gtest.h>

#include <fstream>

#include "app/playtest/edits.h"
#include "app/playtest/run.h"
#include "testkit/testkit.h"

namespace {

using namespace brawl::playtest;

TEST(PlaytestEdits, ATextIsAPathAComponentAFieldAndAValue) {
    struct Good {
        const char* text;
        const char* path;
        const char* type;
        const char* field;
        nlohmann::json value;
        // Stays 0 for texts without a number in brackets, so a plain component name and one
        // followed by [0] mean the same index.
        int index = 0;
    };
    // Field and component are the last two names before the equals sign, so the path may hold dots
    // itself: a.b.HeroController.sprint leaves a.b. A dot in the value, as in 0.5, must not count
    // as a separator. Numbers, booleans and arrays become JSON values of their kind, while a bare
    // word such as capsule becomes a string.
    const Good good[] = {
        {"Level/Player.HealthManager.HP=3", "Level/Player", "HealthManager", "HP", 3},
        {"Gangster (2).HeroController.turnSpeed=2.5", "Gangster (2)", "HeroController", "turnSpeed", 2.5},
        {"a.b.HeroController.sprint=true", "a.b", "HeroController", "sprint", true},
        {"Box.Collider.shape=capsule", "Box", "Collider", "shape", "capsule"},
        {"Box.Collider.center=[0, 1, 0]", "Box", "Collider", "center", {0, 1, 0}},
        {"Box.Collider[1].radius=0.5", "Box", "Collider", "radius", 0.5, 1},
        {"a.b.Collider[0].is_trigger=true", "a.b", "Collider", "is_trigger", true},
    };
    for (const Good& g : good) {
        const engine::ScenarioStep step = parse_edit(g.text);
        EXPECT_EQ(step.kind, engine::ScenarioStep::Kind::Set) << g.text;
        EXPECT_EQ(step.at, 0) << g.text;
        EXPECT_EQ(step.selector, g.path) << g.text;
        EXPECT_EQ(step.type, g.type) << g.text;
        EXPECT_EQ(step.field, g.field) << g.text;
        EXPECT_EQ(step.value, g.value) << g.text;
        EXPECT_EQ(step.index, g.index) << g.text;
    }
    // Two kinds of refusal. A text that does not have the right form, including an empty path,
    // component or value or an index that is not a plain number, gets the expected form quoted
    // back. A text that splits well but names an unknown component, an unfit value or a field that
    // cannot be set starts with the text itself and then gives the reason.
    const std::pair<const char*, std::string> bad[] = {
        {"Box.Collider.radius", "expected PATH.Component.field=VALUE, not 'Box.Collider.radius'"},
        {"Box.Collider.radius=", "expected PATH.Component.field=VALUE, not 'Box.Collider.radius='"},
        {"Collider.radius=1", "expected PATH.Component.field=VALUE, not 'Collider.radius=1'"},
        {".Collider.radius=1", "expected PATH.Component.field=VALUE, not '.Collider.radius=1'"},
        {"Box..radius=1", "expected PATH.Component.field=VALUE, not 'Box..radius=1'"},
        {"Box.Nope.radius=1", "Box.Nope.radius=1: unknown component type 'Nope'"},
        {"Box.Collider[].radius=1", "expected PATH.Component.field=VALUE, not 'Box.Collider[].radius=1'"},
        {"Box.Collider[x].radius=1", "expected PATH.Component.field=VALUE, not 'Box.Collider[x].radius=1'"},
        {"Box.Collider[-1].radius=1", "expected PATH.Component.field=VALUE, not 'Box.Collider[-1].radius=1'"},
        {"Box.[1].radius=1", "expected PATH.Component.field=VALUE, not 'Box.[1].radius=1'"},
        {"Box.Collider.radius=wide", "Box.Collider.radius=wide: expected a number that fits a float for 'radius' (float)"},
        {"Box.Collider.mesh=Cube", "Box.Collider.mesh=Cube: 'mesh' (mesh) is not settable: content wires it up"},
    };
    for (const auto& [text, why] : bad) {
        try {
            parse_edit(text);
            // Reached when parse_edit returns instead of throwing; without it a bad text that was
            // accepted would pass unnoticed.
            ADD_FAILURE() << text << ": read";
        } catch (const std::invalid_argument& e) {
            // The right side is a std::string, so this compares the characters and not two
            // pointers.
            EXPECT_EQ(e.what(), why);
        }
    }
}

// Read as binary so the bytes come back unchanged. A file that cannot be opened gives an empty
// string, which then fails in the caller's parse or search.
std::string text_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PlaytestEdits, TheMatrixRunsAsItIsAndWithTheEditsAndTheReportShowsBoth) {
    // The edit is joined into the command lines without quotes, so it must not contain spaces.
    const std::string brawl = BRAWL_BINARY, edit = "Level/Player.HeroController.turnSpeed=2000";
    // A child given the edit plays the run the process plays with it.
    const auto content = engine::Content::load(testkit::source_path("content"));
    testkit::TempDir data, dir;
    // Scene, mission, seed and profile have to match the child's flags below, or the two records
    // would differ for reasons other than the edit.
    const RunRecord here = run_in_process(content, {"City", 0, 3, "human"}, data.str(), nullptr, parse_edits({edit}));
    const auto child = testkit::run_command(brawl + " playtest-run --scene City --mission 0 --seed 3 --profile human --set " + edit);
    ASSERT_EQ(child.code, 0) << child.out;
    // Parses the child's whole output, so the command must print one JSON document and nothing
    // else there.
    EXPECT_EQ(record_from_json(nlohmann::json::parse(child.out)), here);
    testkit::TempDir plain;
    // Guards the equality above, which would also hold if both runs ignored the edit. The plain
    // run gets a directory of its own.
    EXPECT_NE(run_in_process(content, {"City", 0, 3, "human"}, plain.str()).game_time, here.game_time)
        << "a hero who turns faster wins at another time";

    // Two seeds of one scene, mission and profile make two runs as they are and two with the edit,
    // hence the 4 runs expected in the output.
    const auto r = testkit::run_command(brawl + " playtest --scene City --mission 0 --seeds 1..2 --profile human --jobs 2 --set " + edit +
                                        " --report " + dir.str() + " --json " + dir.str() + "/runs.json");
    ASSERT_EQ(r.code, 0) << r.out;
    // The file keeps the runs as they are where they always were, and the edited ones beside them.
    const nlohmann::json written = nlohmann::json::parse(text_of(dir.str() + "/runs.json"));
    EXPECT_EQ(written.at("runs").size(), 2u);
    EXPECT_EQ(written.at("edited").at("runs").size(), 2u);
    EXPECT_EQ(written.at("edited").at("sets"), nlohmann::json({edit}));
    EXPECT_NE(written["runs"], written["edited"]["runs"]) << "the edit changes the runs";
    // Seed 1 in the first place also shows that the edited runs are listed from the first seed on.
    EXPECT_EQ(record_from_json(written["edited"]["runs"][0]).planned.seed, 1u) << "an edited run reads as a run";
    EXPECT_NE(r.out.find("with --set " + edit + ":\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("won with edits"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("4 runs on 2 processes"), std::string::npos) << r.out;
    // Matches the markup to the letter, so renaming a column or moving the interval away from it
    // breaks this check.
    EXPECT_NE(text_of(dir.str() + "/index.html").find("<th>won with edits</th><th>95 % interval</th>"), std::string::npos);
}

}  // namespace
