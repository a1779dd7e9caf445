// The default game's content: every file loads and is checked, every scene of the build list
// and every template comes alive without a warning.
#include <gtest/gtest.h>

#include "runtime/content/content.h"
#include "testkit/testkit.h"

namespace {

const std::string content_dir = std::string(BRAWL_SOURCE_DIR) + "/content";

// Content problems are logged as warnings; error lines are the game's own diagnostics.
std::vector<std::string> warnings(const engine::Runtime& rt) {
    std::vector<std::string> out;
    for (auto& l : rt.log_lines())
        if (l.rfind("warning:", 0) == 0) out.push_back(l);
    return out;
}

TEST(DefaultContent, EveryFileLoadsAndEveryReferenceResolves) {
    std::shared_ptr<engine::Content> c;
    ASSERT_NO_THROW(c = engine::Content::load(content_dir));
    EXPECT_GE(c->build().size(), 6u);
    EXPECT_EQ(c->index_of("Startup"), 0);
    EXPECT_EQ(c->index_of("MainMenu"), 1);
    EXPECT_EQ(c->index_of("MissionSelect"), 4);
}

TEST(DefaultContent, EverySceneRunsItsFirstSecondsWithoutAWarning) {
    const auto c = engine::Content::load(content_dir);
    for (size_t i = 0; i < c->build().size(); ++i) {
        auto g = testkit::Game::from_folder(content_dir, R"({"scene": )" + std::to_string(i) + "}");
        g->seconds(3);
        EXPECT_EQ(warnings(g->rt()), std::vector<std::string>{}) << "scene " << c->build()[i];
    }
}

// Templates are parts that scenes complete (a hero without its HUD warns about it), so a
// copy on its own only has to come alive and go again.
TEST(DefaultContent, EveryTemplateCanBeCopiedAndDestroyed) {
    const auto c = engine::Content::load(content_dir);
    auto g = testkit::Game::from_folder(content_dir, R"({"scene": 0})");
    for (const std::string& name : c->template_names()) {
        engine::GameObject* copy = engine::instantiate(engine::Template{name}, {0, 50, 0}, glm::quat(1, 0, 0, 0));
        ASSERT_NE(copy, nullptr) << name;
        g->frames(2);
        engine::ObjectRef ref(copy);
        engine::destroy(copy);
        g->frames(1);
        EXPECT_FALSE(ref) << name;
    }
}

}  // namespace
