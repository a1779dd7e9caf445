// Check stamps: a content folder this program read and checked before, file for file the same,
// reads its scenes, templates and animator controllers when first asked for, and reads them as a
// whole load does; a folder with any file changed is checked as a whole again, and its problem is
// reported word for word as without stamps.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/content/content.h"
#include "testkit/testkit.h"

namespace fs = std::filesystem;

namespace {

const std::string content_dir = std::string(BRAWL_SOURCE_DIR) + "/content";

// Everything a scene or template description holds, as text.
void describe(const engine::ObjectDesc& d, std::string& out) {
    out += d.name + "|" + d.tag + "|" + std::to_string(d.layer) + "|" + std::to_string(d.active) + std::to_string(d.is_static) +
           std::to_string(d.template_root) + "|" + std::to_string(d.position.x) + "," + std::to_string(d.position.y) + "," +
           std::to_string(d.position.z) + "|" + std::to_string(d.rotation.w) + "|" + std::to_string(d.scale.x) + "\n";
    for (const engine::ComponentDesc& c : d.components) {
        out += "  " + c.type->name + (c.enabled ? "" : " (off)") + " bindings " + std::to_string(c.on_click.size()) + "\n";
        for (const engine::FieldDesc& f : c.fields)
            out += "    " + f.field->name + "=" + f.value.dump() + " " + std::to_string(f.levels_out) + " " + f.file + f.pointer + "\n";
    }
    for (const engine::ObjectDesc& child : d.children) describe(child, out);
}

std::string describe(const engine::Content& c) {
    std::string out;
    for (size_t i = 0; i < c.build().size(); ++i) {
        out += "scene " + c.scene(static_cast<int>(i)).name + " " + c.scene(static_cast<int>(i)).file + "\n";
        for (const engine::ObjectDesc& root : c.scene(static_cast<int>(i)).roots) describe(root, out);
    }
    for (const std::string& name : c.template_names()) {
        out += "template " + name + "\n";
        describe(*c.find_template(name), out);
    }
    return out;
}

size_t stamps_in(const testkit::TempDir& dir) {
    size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++n;
    return n;
}

TEST(CheckStamps, AFolderCheckedBeforeReadsLaterWhatAWholeLoadReads) {
    testkit::TempDir stamps;
    const auto whole = engine::Content::load(content_dir);
    engine::Content::load(content_dir, stamps.str());
    EXPECT_EQ(stamps_in(stamps), 1u) << "the first load checks everything and stamps it";
    const auto vouched = engine::Content::load(content_dir, stamps.str());
    EXPECT_EQ(stamps_in(stamps), 1u);
    // Animator controllers are read when a scene names one, or when asked for.
    EXPECT_NE(vouched->animator("training_partner"), nullptr);
    EXPECT_EQ(vouched->animator("no such controller"), nullptr);
    EXPECT_EQ(vouched->find_template("no such template"), nullptr);
    EXPECT_EQ(describe(*vouched), describe(*whole));
}

TEST(CheckStamps, AnyFileChangedIsCheckedAgainAndItsProblemReportedAsWithoutStamps) {
    struct Change {
        const char* file;
        const char* text;
    };
    const Change changes[] = {
        {"scenes/Shop.json", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})"},
        {"templates/ui_button.json", R"({"name": "Button", "tag": 7})"},
        {"animators/training_partner.json", "{"},
    };
    for (const Change& change : changes) {
        testkit::TempDir folder, stamps;
        fs::copy(content_dir, folder.path(), fs::copy_options::recursive);
        engine::Content::load(folder.str(), stamps.str());
        ASSERT_EQ(stamps_in(stamps), 1u);
        folder.write(change.file, change.text);
        std::string without, with;
        try {
            engine::Content::load(folder.str());
        } catch (const engine::ContentError& e) {
            without = e.what();
        }
        try {
            engine::Content::load(folder.str(), stamps.str());
        } catch (const engine::ContentError& e) {
            with = e.what();
        }
        EXPECT_NE(without, "") << change.file;
        EXPECT_EQ(with, without) << change.file;
        EXPECT_EQ(stamps_in(stamps), 1u) << "a folder with a problem gets no stamp";
    }
}

}  // namespace
