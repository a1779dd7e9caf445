// How the promotion icon draws its first icon, by what its object carries.
#include <gtest/gtest.h>

#include "engine/render.h"
#include "engine/ui.h"
#include "promo/KorvaneAds.h"
#include "promo/MiniADdIcon_script.h"
#include "promo_support.h"

namespace {

// The site holds one icon, served as a 4 by 4 image of a single colour, which is where the sizes
// and the colour expected below come from.
struct IconDisplay : ::testing::Test {
    promo_test::Site site;
    std::unique_ptr<testkit::Game> game;
    IconDisplay() { site.put_icon("com.maker.alpha", {200, 100, 50}); }

    // Builds a scene with one inactive object, then activates it. The argument is spliced into a
    // JSON array ahead of the script's own entry, so it must be empty or end with a comma. The
    // returned object belongs to the game and lasts until the next show().
    engine::GameObject* show(const std::string& drawing_components) {
        const std::string scene = R"({"objects": [{"name": "Icon", "active": false, "components": [)" + drawing_components +
                                  R"({"type": "MiniADdIcon_script", "quadmesh": "promo_quad"}]}]})";
        game = std::make_unique<testkit::Game>(
            testkit::Game::Files{{"scenes/Main.json", scene}, {"assets/promo.json", promo_test::content_file("assets/promo.json")}},
            promo_test::scenario());
        // Set while the object is still inactive, because the script picks its icon from this list
        // when activated.
        BriskoAdSdk::KorvaneAds::arlist = {site.icon_url("com.maker.alpha")};
        engine::GameObject* icon = game->find("Icon");
        icon->set_active(true);
        game->seconds(0.5);
        return icon;
    }
};

TEST_F(IconDisplay, AMeshIsGivenTheQuadAndACopyOfItsMaterialWithTheIconAndTheSpriteShader) {
    auto* icon = show(R"({"type": "MeshFilter"}, {"type": "MeshRenderer"},)");
    // The script names its quad in the scene text, and the mesh itself comes from
    // assets/promo.json.
    EXPECT_EQ(icon->get_component<engine::MeshFilter>()->mesh->name, "promo_quad");
    const auto material = icon->get_component<engine::MeshRenderer>()->material();
    ASSERT_TRUE(material && material->main_texture());
    EXPECT_EQ(material->shader, "Sprites/Default");
    EXPECT_EQ(material->main_texture()->width, 4);
}

TEST_F(IconDisplay, AUiImageIsEnabledWithASpriteOfTheWholeIcon) {
    auto* icon = show(R"({"type": "Image"},)");
    auto* image = icon->get_component<engine::Image>();
    EXPECT_TRUE(image->enabled());
    ASSERT_TRUE(image->sprite);
    // The rectangle covers the full 4 by 4 texture with its pivot in the middle. At 128 pixels per
    // unit the sprite is 4 / 128 = 0.03125 units wide.
    EXPECT_EQ(image->sprite->rect, glm::vec4(0, 0, 4, 4));
    EXPECT_EQ(image->sprite->pivot, glm::vec2(0.5f));
    EXPECT_EQ(image->sprite->pixels_per_unit, 128.0f);
    EXPECT_EQ(promo_test::colour_of(image->sprite), (promo_test::Rgb{200, 100, 50}));
}

TEST_F(IconDisplay, ASpriteRendererIsEnabledWithTheSpriteAndTheSpriteShader) {
    auto* icon = show(R"({"type": "SpriteRenderer"},)");
    auto* renderer = icon->get_component<engine::SpriteRenderer>();
    EXPECT_TRUE(renderer->enabled());
    ASSERT_TRUE(renderer->sprite);
    EXPECT_EQ(renderer->material()->shader, "Sprites/Default");
}

// The game is chosen before its picture is fetched: the store address is already set, with the
// package taken from the icon's address, although no request was sent.
TEST_F(IconDisplay, AnObjectWithNothingToDrawHidesWhenItsGameIsChosen) {
    auto* icon = show("");
    EXPECT_FALSE(icon->active_self());
    EXPECT_EQ(icon->get_component<MiniADdIcon_script>()->miniicon_url, "market://details?id=com.maker.alpha");
    EXPECT_TRUE(promo_test::requested(*game).empty());
}

}  // namespace
