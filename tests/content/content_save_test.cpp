// Saving an edited field back into content: the file and place the value was read from, only
// that value's text changed, a backup beside it, fields no file sets refused, and the saved
// folder loads with the new value.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/content/content_save.h"
#include "runtime/runtime.h"
#include "testkit/testkit.h"

namespace {

using nlohmann::json;

// The template both crates are made from. Its uneven line breaks and spacing are deliberate input:
// a save has to leave them as they are. The Hinge sits two levels down so that an override has a
// path to follow.
const char* crate = R"({
  "name": "Crate",
  "components": [
    {"type": "Collider", "shape": "sphere", "radius": 0.5,
     "center": [0, 0.5, 0]}
  ],
  "children": [{"name": "Lid", "children": [{"name": "Hinge", "components": [{"type": "Collider", "radius": 0.2}]}]}]
}
)";

// Panel has two Colliders, so a component index matters. Crate A overrides a value of its own and
// one of its Hinge, while Crate B keeps what the template gives. The tests rely on the order of
// the objects and on this exact text, which the table of saves quotes.
const char* main_scene = R"({"objects": [
  {"name": "Panel", "components": [{"type": "Image", "color": "#ff000080"},
                                   {"type": "Collider", "radius": 2, "is_trigger": false, "direction": 1},
                                   {"type": "Collider", "radius": 3}]},
  {"name": "Crate A", "template": "Crate", "overrides": {"Collider.radius": 0.75, "Lid/Hinge:Collider.radius": 0.1}},
  {"name": "Crate B", "template": "Crate"}
]}
)";

// Builds the expected file by changing the first match only, so a quoted text must be specific
// enough to hit the right place first: "radius": 2, with its comma finds the first Collider of
// Panel. A text that is not found fails the test and leaves the copy unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// One edit and its outcome. The index counts components of the named type only: on Panel, Collider
// 0 is the one after the Image.
struct Save {
    const char* what;
    const char* path;
    const char* type;
    int index;
    const char* field;
    json value;
    const char* file;  // the file written; "" for a refusal
    const char* from;  // the text that changes, or a part of the refusal
    const char* to;
};

// The same field goes to different files depending on where its value was read: the radius of
// Crate A is an override in the scene, that of Crate B is in the template. For the colour, 0, 0,
// 1, 0.5 becomes 00, 00, ff, 80, as half of 255 rounds up to 128. The refusals, whose file is "",
// cover values that no file holds and values that do not fit the field.
const Save saves[] = {
    {"a scene object's number", "Panel", "Collider", 0, "radius", 2.5, "scenes/Main.json", R"("radius": 2,)", R"("radius": 2.5,)"},
    {"the second component of a type", "Panel", "Collider", 1, "radius", 1.25, "scenes/Main.json", R"("radius": 3})", R"("radius": 1.25})"},
    {"a colour keeps its hex form", "Panel", "Image", 0, "color", json{0, 0, 1, 0.5}, "scenes/Main.json", R"("#ff000080")", R"("#0000ff80")"},
    {"a bool", "Panel", "Collider", 0, "is_trigger", true, "scenes/Main.json", R"("is_trigger": false)", R"("is_trigger": true)"},
    {"an instance's override", "Crate A", "Collider", 0, "radius", 1, "scenes/Main.json", R"("Collider.radius": 0.75)", R"("Collider.radius": 1)"},
    {"an override of a child by path", "Crate A/Lid/Hinge", "Collider", 0, "radius", 0.15, "scenes/Main.json",
     R"("Lid/Hinge:Collider.radius": 0.1)", R"("Lid/Hinge:Collider.radius": 0.15)"},
    {"a value the template gives", "Crate B", "Collider", 0, "radius", 0.6, "templates/Crate.json", R"("radius": 0.5,)", R"("radius": 0.6,)"},
    {"a vector keeps its spacing", "Crate B", "Collider", 0, "center", json{1, 2.5, -3}, "templates/Crate.json", "[0, 0.5, 0]", "[1, 2.5, -3]"},
    {"an enum by name", "Crate B", "Collider", 0, "shape", "box", "templates/Crate.json", R"("sphere")", R"("box")"},
    {"a field no file sets", "Panel", "Collider", 0, "height", 2, "", "Collider.height is not written in the content: its value comes from the game's code", ""},
    {"a component no file has", "Panel", "Collider", 2, "radius", 2, "", "added by the game's code", ""},
    {"a value of the wrong kind", "Panel", "Collider", 0, "radius", "big", "", "'radius' takes a number", ""},
    {"an enum name the field lacks", "Crate B", "Collider", 0, "shape", "cone", "", "'shape' takes one of its names", ""},
    {"a whole number field given a fraction", "Panel", "Collider", 0, "direction", 1.5, "", "'direction' takes a whole number", ""},
};

TEST(ContentSave, WritesOnlyTheValueInTheFileItCameFromOrSaysWhyNot) {
    for (const Save& c : saves) {
        SCOPED_TRACE(c.what);
        // A new game in its own folder for each case, so one save never changes the text the next
        // one starts from.
        testkit::Game g({{"templates/Crate.json", crate}, {"scenes/Main.json", main_scene}});
        engine::GameObject* obj = g.find(c.path);
        ASSERT_NE(obj, nullptr);
        const std::string root = g.content_dir.str();
        // The plan holds either a ContentSave or a string saying why the edit is refused. The
        // object's origin links it to the content it was read from.
        auto planned = engine::plan_content_save(root, g.rt().origins().find(*obj), c.type, c.index, c.field, c.value);
        if (!*c.file) {
            ASSERT_TRUE(std::holds_alternative<std::string>(planned));
            EXPECT_NE(std::get<std::string>(planned).find(c.from), std::string::npos) << std::get<std::string>(planned);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<engine::ContentSave>(planned)) << std::get<std::string>(planned);
        const auto& save = std::get<engine::ContentSave>(planned);
        const auto file = g.content_dir.path() / c.file;
        const std::string before = testkit::file_text(file);
        EXPECT_EQ(save.shown, g.content_dir.path().filename().string() + "/" + c.file);
        // The whole text is compared, so a change of spacing or of any other value would fail as
        // well.
        EXPECT_EQ(save.after, replaced(before, c.from, c.to));
        EXPECT_EQ(testkit::file_text(file), before) << "nothing is written before the save is confirmed";
        // An empty string means the write succeeded; otherwise the result is shown in the failure.
        ASSERT_EQ(engine::write_content_save(save), "");
        EXPECT_EQ(testkit::file_text(file), save.after);
        // The backup's name is the full file name with .bak added, such as Crate.json.bak, and it
        // holds the text from before the save.
        EXPECT_EQ(testkit::file_text(file.string() + ".bak"), before);
        // The backup is still in the folder here, so this also shows that the loader puts up with
        // it.
        EXPECT_NO_THROW(engine::Content::load(root)) << "the saved folder loads";
    }
}

TEST(ContentSave, TheSavedValueIsWhatTheGameThenLoads) {
    testkit::Game g({{"templates/Crate.json", crate}, {"scenes/Main.json", main_scene}});
    auto planned = engine::plan_content_save(g.content_dir.str(), g.rt().origins().find(*g.find("Crate B")), "Collider", 0, "radius", 0.625);
    ASSERT_EQ(engine::write_content_save(std::get<engine::ContentSave>(planned)), "");
    // Loaded anew from the folder, so the values below come from the written file and not from the
    // running game.
    auto content = engine::Content::load(g.content_dir.str());
    const engine::ObjectDesc* t = content->find_template("Crate");
    ASSERT_NE(t, nullptr);
    // Checks that index 1 is the radius before its value is compared, as the lines below use the
    // same index for the instances.
    EXPECT_EQ(t->components[0].fields[1].field->name, "radius");
    EXPECT_EQ(t->components[0].fields[1].value, 0.625);
    // Every instance that keeps the template's value gets it; the one that overrides it does not.
    const auto& scene = content->scene(0);
    EXPECT_EQ(scene.roots[2].components[0].fields[1].value, 0.625);
    EXPECT_EQ(scene.roots[1].components[0].fields[1].value, 0.75);
}

TEST(ContentSave, AnObjectTheCodeMadeHasNothingToSaveInto) {
    // A null origin stands for an object that was not read from content, and the answer is a
    // refusal, not a plan.
    auto planned = engine::plan_content_save("content", nullptr, "Collider", 0, "radius", 1);
    ASSERT_TRUE(std::holds_alternative<std::string>(planned));
    EXPECT_EQ(std::get<std::string>(planned), "this object was made by the game's code, not read from content: nothing to save it into");
}

// The want text serves for both outcomes, since the test compares it with the error if there is
// one and with the new text if not.
struct Splice {
    const char* what;
    const char* text;
    const char* pointer;
    const char* want;  // the text after, or the error
};

const Splice splices[] = {
    {"a member, spacing kept", "{ \"a\" :  1 ,\n  \"b\": [1, 2] }", "/a", "{ \"a\" :  X ,\n  \"b\": [1, 2] }"},
    {"an element of a list", "{\"b\": [1, {\"c\": 2}, 3]}", "/b/1/c", "{\"b\": [1, {\"c\": X}, 3]}"},
    {"a whole list", "{\"b\": [1,\n 2]}", "/b", "{\"b\": X}"},
    {"a key with an escape", "{\"a\\u0062\": 1}", "/ab", "{\"a\\u0062\": X}"},
    {"a key holding a slash", "{\"x/y:T.f\": \"s, t\"}", "/x~1y:T.f", "{\"x/y:T.f\": X}"},
    {"the last of repeated keys", "{\"a\": 1, \"a\": 2}", "/a", "{\"a\": 1, \"a\": X}"},
    {"strings with brackets are skipped whole", "{\"s\": \"]}\\\"\", \"a\": true}", "/a", "{\"s\": \"]}\\\"\", \"a\": X}"},
    {"no such member", "{\"a\": 1}", "/b", "no value at /b"},
    {"an index past the end", "{\"b\": [1]}", "/b/1", "no value at /b/1"},
    {"text that is no JSON", "{\"a\": ", "/a", "no value at /a"},
};

TEST(ContentSave, ASpliceChangesOnlyTheValueAtThePointer) {
    for (const Splice& c : splices) {
        SCOPED_TRACE(c.what);
        // X is not valid JSON, which shows that the new text is put in as given.
        const engine::Spliced s = engine::splice_json_value(c.text, c.pointer, "X");
        EXPECT_EQ(s.error.empty() ? s.text : s.error, c.want);
    }
}

TEST(ContentSave, TheDiffShowsTheChangedLineWithTwoOfContext) {
    const std::string before = "{\n  \"a\": 1,\n  \"b\": 2,\n  \"c\": 3,\n  \"d\": 4,\n  \"e\": 5,\n  \"f\": 6\n}\n";
    const std::string after = engine::splice_json_value(before, "/d", "40").text;
    EXPECT_EQ(engine::unified_diff("content/x.json", before, after),
              "--- content/x.json\n+++ content/x.json\n@@ -3,5 +3,5 @@\n   \"b\": 2,\n   \"c\": 3,\n-  \"d\": 4,\n+  \"d\": 40,\n"
              "   \"e\": 5,\n   \"f\": 6\n");
    // Equal texts give an empty diff, without even the two header lines.
    EXPECT_EQ(engine::unified_diff("content/x.json", before, before), "");
}

}  // namespace
