// Bad content files: loading fails on the first problem, with a message naming the file, the
// JSON path inside it and what was expected, word for word.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "runtime/content/content.h"
#include "testkit/testkit.h"

namespace {

// One set of files that must not load, with the message expected for it. The table fills the
// members by position, so their order matters to each row.
struct BadContent {
    const char* what;
    // Paths are relative to the content folder. A row may name build.json or scenes/Main.json, and
    // its text then replaces the default one. A path such as settings.json/layers.json turns
    // settings.json into a folder.
    std::map<std::string, std::string> files;  // on top of a build list with one scene "Main"
    // This is where the faulty entry stands, even if another file is involved: an override with a
    // wrong value for a field of template T is reported in scenes/Main.json. When two asset files
    // define the same clip, the second, assets/b.json, is named.
    std::string file;                          // the file named by the message
    std::string message;                       // the rest of the message after "DIR/file: "
};

// Zero times gives an empty string. The table uses it for the deep JSON and also for the path
// expected in the message, one /children/0 per level.
std::string repeated(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

// A scene whose first object has `levels` generations of children below it, the last holding `innermost`.
std::string nested_scene(int levels, const std::string& innermost = R"({"name": "A"})") {
    // Changing this text moves the column expected of the 30000-level case. The first 13
    // characters open two levels and each further 27 open two more, so 13 + 99 * 27 = 2686
    // characters reach depth 200, the brace at 2687 goes past it and the message says 2688. With
    // 64 levels the JSON is only 131 deep and parses, so it is the 65th nested object that breaks
    // the limit of 64.
    return R"({"objects": [)" + repeated(R"({"name": "A", "children": [)", levels) + innermost +
           repeated("]}", levels) + "]}";
}

// Templates T0 .. T(count - 1), each placing the next as its child.
std::map<std::string, std::string> template_chain(int count) {
    std::map<std::string, std::string> files;
    // Leaves out the last template, which has no next one to place. The count must be at least 1.
    for (int i = 0; i + 1 < count; ++i)
        files["templates/T" + std::to_string(i) + ".json"] =
            R"({"children": [{"template": "T)" + std::to_string(i + 1) + R"("}]})";
    // An empty object ends the chain; without it the template before would name one that does not
    // exist, which is a different failure.
    files["templates/T" + std::to_string(count - 1) + ".json"] = "{}";
    // For a count of 65, T0 is the first level and T64 the 65th, so the placement of T64 inside
    // T63 is refused. No scene uses the chain in that case, so the limit holds for templates by
    // themselves.
    return files;
}

// Several rows sit just past a limit. 4294967296 and 4294967297, cut to 32 bits, would become the
// valid layers 0 and 1, so the range has to be checked before narrowing. 1e39 and 3.5e38 fit a
// double but not a float, which ends near 3.4e38, while 1e400 exceeds even a double and fails
// during parsing. In the case with template Deep, 62 objects stand above its root, making that the
// 63rd, B the 64th and C the 65th; the path points at the placement, not into the template.
const BadContent cases[] = {
    {"file that is not JSON", {{"scenes/Main.json", "{\"objects\": [\n  {\"name\": }]}"}}, "scenes/Main.json",
     "line 2 column 13: not valid JSON"},
    {"empty build file", {{"build.json", ""}}, "build.json", "line 1 column 1: not valid JSON"},
    {"scene listed twice", {{"build.json", R"({"scenes": ["Main", "Main"]})"}}, "build.json",
     "/scenes/1: scene 'Main' is listed twice"},
    {"empty build list", {{"build.json", R"({"scenes": []})"}}, "build.json",
     "/: expected {\"scenes\": [scene names in build order]}"},
    {"layer name without a settings file", {{"scenes/Main.json", R"({"objects": [{"name": "A", "layer": "Player"}]})"}},
     "scenes/Main.json", "/objects/0/layer: unknown layer 'Player': layers are named in settings.json, and this content folder has none"},
    {"unknown layer in settings", {{"settings.json", R"({"ignored_layer_collisions": [["Default", "Nowhere"]]})"}},
     "settings.json", "/ignored_layer_collisions/0/1: unknown layer 'Nowhere'"},
    {"layer number out of range", {{"settings.json", R"({"layers": {"40": "High"}})"}}, "settings.json",
     "/layers/40: expected a layer 0..31 with a name"},
    {"object layer that wraps to 0 as an int", {{"scenes/Main.json", R"({"objects": [{"name": "A", "layer": 4294967296}]})"}},
     "scenes/Main.json", "/objects/0/layer: expected a layer 0..31"},
    {"ignored pair layer that wraps to 1 as an int", {{"settings.json", R"({"ignored_layer_collisions": [[0, 4294967297]]})"}},
     "settings.json", "/ignored_layer_collisions/0/1: expected a layer 0..31"},
    {"setting of no plain kind", {{"settings.json", R"({"GameId": ["a"]})"}}, "settings.json",
     "/GameId: expected a string, number or boolean setting"},
    {"asset named twice across files", {{"assets/a.json", R"({"clips": {"hit": 1}})"}, {"assets/b.json", R"({"clips": {"hit": 2}})"}},
     "assets/b.json", "/clips/hit: 'hit' is defined twice"},
    {"sprite of an unknown texture", {{"assets/a.json", R"({"sprites": {"s": {"texture": "t"}}})"}}, "assets/a.json",
     "/sprites/s/texture: unknown texture 't'"},
    {"mesh point that is no point", {{"assets/a.json", R"({"meshes": {"m": {"vertices": [[0, 0, 0], [1]]}}})"}},
     "assets/a.json", "/meshes/m/vertices/1: expected an array of 3 numbers"},
    {"animator without states", {{"animators/door.json", R"({"parameters": [], "default_state": "Open"})"}},
     "animators/door.json", "/: missing \"states\" (the list of states)"},
    {"template that contains itself", {{"templates/T.json", R"({"children": [{"template": "T"}]})"}}, "templates/T.json",
     "/: template 'T' contains itself"},
    {"unknown template", {{"scenes/Main.json", R"({"objects": [{"template": "Missing"}]})"}}, "scenes/Main.json",
     "/objects/0/template: unknown template 'Missing'"},
    {"object without a name", {{"scenes/Main.json", R"({"objects": [{"name": "A", "children": [{"tag": "x"}]}]})"}},
     "scenes/Main.json", "/objects/0/children/0: expected a \"name\""},
    {"unknown component type", {{"scenes/Main.json", R"({"objects": [{"name": "A", "components": [{"type": "Teleporter"}]}]})"}},
     "scenes/Main.json", "/objects/0/components/0/type: unknown component type 'Teleporter'"},
    {"field of the wrong kind", {{"scenes/Main.json", R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "duration": "long"}]}]})"}},
     "scenes/Main.json", "/objects/0/components/0/duration: expected a number for field 'duration'"},
    {"bad colour in a fields object", {{"scenes/Main.json", R"({"objects": [{"name": "A", "components": [{"type": "Image", "fields": {"color": [1]}}]}]})"}},
     "scenes/Main.json", "/objects/0/components/0/fields/color: expected a colour: [r, g, b(, a)] or \"#rrggbb\""},
    {"unknown bound operation", {{"scenes/Main.json", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Button", "on_click": [{"call": "Image.Explode"}]}]}]}]})"}},
     "scenes/Main.json", "/objects/0/children/0/components/0/on_click/0/call: 'Image' has no operation 'Explode'"},
    {"argument to an operation that takes none", {{"scenes/Main.json", R"({"objects": [{"name": "A", "components": [{"type": "Button", "on_click": [{"call": "ParticleSystem.Play", "arg": 3}]}]}]})"}},
     "scenes/Main.json", "/objects/0/components/0/on_click/0/arg: 'Play' takes no argument"},
    {"int argument beyond an int", {{"scenes/Main.json", R"({"objects": [{"name": "A", "components": [{"type": "Button", "on_click": [{"call": "HitPointReceiver.take_damage", "arg": -2147483649}]}]}]})"}},
     "scenes/Main.json", "/objects/0/components/0/on_click/0/arg: 'take_damage' takes an int in -2147483648..2147483647"},
    {"binding to an object without the type", {{"scenes/Main.json", R"({"objects": [{"name": "A", "components": [{"type": "Button", "on_click": [{"target": "A", "call": "ParticleSystem.Play"}]}]}]})"}},
     "scenes/Main.json", "/objects/0/components/0/on_click/0/target: the object at 'A' has no component of the expected type"},
    {"path to no object in a template", {{"templates/T.json", R"({"components": [{"type": "Button", "on_click": [{"target": "Nope", "call": "ParticleSystem.Play"}]}]})"}},
     "templates/T.json", "/components/0/on_click/0/target: no object at path 'Nope'"},
    {"override of the wrong kind", {{"templates/T.json", R"({"children": [{"name": "C", "components": [{"type": "ParticleSystem"}]}]})"},
                                    {"scenes/Main.json", R"({"objects": [{"template": "T", "overrides": {"C:ParticleSystem.duration": "x"}}]})"}},
     "scenes/Main.json", "/objects/0/overrides/C:ParticleSystem.duration: expected a number for field 'duration'"},
    {"override of a missing component", {{"templates/T.json", R"({"children": [{"name": "C"}]})"},
                                         {"scenes/Main.json", R"({"objects": [{"template": "T", "overrides": {"C:ParticleSystem.duration": 1}}]})"}},
     "scenes/Main.json", "/objects/0/overrides/C:ParticleSystem.duration: no component 'ParticleSystem' at 'C'"},
    {"JSON nested 30000 levels deep", {{"scenes/Main.json", nested_scene(15000)}}, "scenes/Main.json",
     "line 1 column 2688: nested deeper than 200 levels"},
    {"number beyond a double", {{"settings.json", R"({"GameId": 1e400})"}}, "settings.json",
     "line 1 column 18: a number beyond the range of a double"},
    {"objects nested 65 levels deep", {{"scenes/Main.json", nested_scene(64)}}, "scenes/Main.json",
     "/objects/0" + repeated("/children/0", 64) + ": objects nested deeper than 64 levels"},
    {"templates placed in each other 65 deep", template_chain(65), "templates/T63.json",
     "/children/0/template: objects nested deeper than 64 levels"},
    {"template placed where its objects nest too deep",
     {{"templates/Deep.json", R"({"children": [{"name": "B", "children": [{"name": "C"}]}]})"},
      {"scenes/Main.json", nested_scene(62, R"({"template": "Deep"})")}},
     "scenes/Main.json", "/objects/0" + repeated("/children/0", 62) + "/template: objects nested deeper than 64 levels"},
    {"int field past 32 bits", {{"scenes/Main.json", R"({"objects": [{"name": "A", "components": [{"type": "Text", "font_size": 4294967296}]}]})"}},
     "scenes/Main.json", "/objects/0/components/0/font_size: expected an integer in -2147483648..2147483647 for field 'font_size'"},
    {"int field below 32 bits", {{"scenes/Main.json", R"({"objects": [{"name": "A", "components": [{"type": "Text", "font_size": -2147483649}]}]})"}},
     "scenes/Main.json", "/objects/0/components/0/font_size: expected an integer in -2147483648..2147483647 for field 'font_size'"},
    {"fraction for an int field", {{"scenes/Main.json", R"({"objects": [{"name": "A", "components": [{"type": "Text", "font_size": 14.5}]}]})"}},
     "scenes/Main.json", "/objects/0/components/0/font_size: expected an integer for field 'font_size'"},
    {"enum number past 32 bits", {{"scenes/Main.json", R"({"objects": [{"name": "A", "components": [{"type": "Collider", "shape": 4294967297}]}]})"}},
     "scenes/Main.json", "/objects/0/components/0/shape: expected a value number in -2147483648..2147483647 for field 'shape'"},
    {"float field past a float", {{"scenes/Main.json", R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "duration": 1e39}]}]})"}},
     "scenes/Main.json", "/objects/0/components/0/duration: expected a number that fits a float for field 'duration'"},
    {"vector field past a float", {{"scenes/Main.json", R"({"objects": [{"name": "A", "components": [{"type": "UiRect", "size": [1, -1e39]}]}]})"}},
     "scenes/Main.json", "/objects/0/components/0/size/1: expected a number that fits a float for field 'size'"},
    {"colour past a float", {{"scenes/Main.json", R"({"objects": [{"name": "A", "components": [{"type": "Image", "color": [1, 1, 1e39]}]}]})"}},
     "scenes/Main.json", "/objects/0/components/0/color/2: expected a number that fits a float"},
    {"position past a float", {{"scenes/Main.json", R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})"}},
     "scenes/Main.json", "/objects/0/position/1: expected a number that fits a float"},
    {"scale of one number past a float", {{"scenes/Main.json", R"({"objects": [{"name": "A", "scale": 1e39}]})"}},
     "scenes/Main.json", "/objects/0/scale: expected a number that fits a float"},
    {"mesh point past a float", {{"assets/a.json", R"({"meshes": {"m": {"vertices": [[0, 0, 0], [0, 0, 3.5e38]]}}})"}},
     "assets/a.json", "/meshes/m/vertices/1/2: expected a number that fits a float"},
    {"unknown key at the top of a scene", {{"scenes/Main.json", R"({"objects": [], "extra": 1})"}}, "scenes/Main.json",
     "/extra: unknown key 'extra'"},
    {"empty settings file", {{"settings.json", ""}}, "settings.json", "line 1 column 1: not valid JSON"},
    {"settings file that is a folder", {{"settings.json/layers.json", "{}"}}, "settings.json", "/: cannot read the file"},
    {"build entry that climbs out of scenes/", {{"build.json", R"({"scenes": ["Main", "../settings"]})"}}, "build.json",
     "/scenes/1: scene name '../settings' holds a path separator: a scene is named by its file in scenes/"},
    {"build entry with an absolute path", {{"build.json", R"({"scenes": ["/etc/passwd"]})"}}, "build.json",
     "/scenes/0: scene name '/etc/passwd' holds a path separator: a scene is named by its file in scenes/"},
    {"build entry with a backslash", {{"build.json", R"({"scenes": ["Main", "..\\Main"]})"}}, "build.json",
     "/scenes/1: scene name '..\\Main' holds a path separator: a scene is named by its file in scenes/"},
    {"build entry naming the parent folder", {{"build.json", R"({"scenes": ["Main", ".."]})"}}, "build.json",
     "/scenes/1: scene name '..' names a folder, not a scene"},
    {"build entry of 300 characters", {{"build.json", R"({"scenes": ["Main", ")" + repeated("a", 300) + R"("]})"}},
     "build.json", "/scenes/1: a scene name of 300 characters is longer than the 200 a scene file name allows"},
    {"build entry with a character no file name holds", {{"build.json", R"({"scenes": ["Main", "Main*"]})"}},
     "build.json", "/scenes/1: scene name holds '*': a scene name holds only letters, digits, spaces, '_', '-' and '.'"},
    {"build entry with a control character", {{"build.json", R"({"scenes": ["Main", "Ma\u0007in"]})"}},
     "build.json", "/scenes/1: scene name holds byte 07: a scene name holds only letters, digits, spaces, '_', '-' and '.'"},
    {"empty build entry", {{"build.json", R"({"scenes": ["Main", ""]})"}}, "build.json",
     "/scenes/1: expected a scene name, not an empty string"},
};

// Lays the files of a row over a small folder that loads and expects precisely one message. The
// wording counts as behaviour: changing a message, path or column in the loader means changing the
// matching rows.
TEST(BadContent, FailsNamingTheFileThePlaceAndWhatWasExpected) {
    for (const BadContent& c : cases) {
        // Made anew for each row, so that a settings.json from an earlier one cannot change the
        // outcome of a later one.
        testkit::TempDir dir;
        dir.write("build.json", R"({"scenes": ["Main"]})");
        dir.write("scenes/Main.json", R"({"objects": [{"name": "A"}]})");
        // Has to come after the defaults, so that a row's own build.json or scenes/Main.json wins;
        // the empty build file case depends on it.
        for (const auto& [file, text] : c.files) dir.write(file, text);
        // The message starts with the folder as it was passed to load, which is known only at run
        // time and so cannot stand in the table.
        const std::string prefix = dir.str() + "/" + c.file + ": ";
        try {
            // The result is dropped, as only the exception counts. If none comes, ADD_FAILURE
            // records the row and the loop goes on. An exception of another type is not caught
            // here and ends the test with the remaining rows unchecked.
            engine::Content::load(dir.str());
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const engine::ContentError& e) {
            // One side is a std::string, so this compares the text and not two pointers, and it
            // compares all of it: an extra word at the end fails too.
            EXPECT_EQ(e.what(), prefix + c.message) << c.what;
        }
    }
}

// The engine's own layers have their names without a settings file.
TEST(BadContent, BuiltInLayerNamesNeedNoSettingsFile) {
    testkit::TempDir dir;
    dir.write("build.json", R"({"scenes": ["Main"]})");
    // In the table above, the name Player is refused as unknown under the same conditions, so
    // loading without an exception is already part of the check.
    dir.write("scenes/Main.json", R"({"objects": [{"name": "A", "layer": "UI"}, {"name": "B", "layer": "Ignore Raycast"}]})");
    const auto content = engine::Content::load(dir.str());
    // Shows that the names did not come from a settings file.
    EXPECT_FALSE(content->has_settings());
    // The names must also sit at their numbers, 5 and 2, because content can refer to a layer by
    // number, 0 to 31, as well as by name.
    EXPECT_EQ(content->layers()[5], "UI");
    EXPECT_EQ(content->layers()[2], "Ignore Raycast");
}

}  // namespace
