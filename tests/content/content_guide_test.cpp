// The content guide's examples (docs/content.md) are one small game: it loads as written there
// and does what the guide says of it.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/animation.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "testkit/testkit.h"

namespace {

// Each block fenced as ```json PATH becomes the file PATH.
testkit::Game::Files guide_files() {
    std::istringstream in(testkit::source_file("docs/content.md"));
    testkit::Game::Files files;
    std::string line, path, text;
    bool inside = false;
    while (std::getline(in, line)) {
        // Only a fence that names a path opens a file, the path being what follows the 8
        // characters of the prefix. A plain json fence is passed over.
        if (!inside && line.rfind("```json ", 0) == 0) {
            path = line.substr(8);
            text.clear();
            inside = true;
        } else if (inside && line == "```") {
            // A path given a second time is reported, and the first text is kept.
            EXPECT_TRUE(files.emplace(path, text).second) << path << " is given twice";
            inside = false;
        } else if (inside) {
            // getline drops the line break, so it is put back to keep the file as the guide shows
            // it.
            text += line + "\n";
        }
    }
    EXPECT_FALSE(inside) << "a block is not closed";
    return files;
}

TEST(ContentGuide, ItsExamplesMakeAGameThatLoadsWithoutAWarning) {
    const auto files = guide_files();
    // Each entry is matched as the beginning of a path, so a folder is covered by one file
    // anywhere below it.
    for (const char* kind : {"build.json", "settings.json", "assets/", "animators/", "templates/", "scenes/"}) {
        bool shown = false;
        for (auto& [path, text] : files) shown |= path.rfind(kind, 0) == 0;
        EXPECT_TRUE(shown) << "no example of " << kind;
    }
    testkit::Game g(files);
    g.frames(3);
    // Any line in the log after three frames fails the test, and each is reported with its own
    // text.
    for (auto& l : g.rt().log_lines()) ADD_FAILURE() << l;
}

TEST(ContentGuide, TheTemplateInstanceTakesItsOverridesAndItsAnimatorAndButtonWork) {
    testkit::Game g(guide_files());
    g.frames(2);
    engine::GameObject* crate = g.find("Props/Crate");
    ASSERT_NE(crate, nullptr);
    auto* lid = g.find("Props/Crate/Lid")->get_component<engine::Collider>();
    EXPECT_FALSE(lid->is_trigger()) << "the scene's override wins over the template";
    auto* sparks = crate->get_component<engine::ParticleSystem>();
    auto* anim = crate->get_component<engine::Animator>();
    // The sparks must be still at first, or the later check could not show that the state's event
    // started them.
    EXPECT_FALSE(sparks->is_playing());
    EXPECT_TRUE(anim->current_state_info().is_name("Shut"));

    anim->set_bool("Open", true);
    g.frames(30);  // half a second: the opening state's event has fired
    EXPECT_TRUE(sparks->is_playing()) << "the state's event calls Play";

    // Stopped again so that only the button can account for the sparks playing after the tap.
    sparks->stop();
    ASSERT_TRUE(g.tap("Canvas/Open"));
    EXPECT_TRUE(sparks->is_playing()) << "the button's binding calls Play";
}

}  // namespace
