// Flight stamina: the fly button drains the bar per frame, exhaustion shows the message, ends
// the flight on the next frame and refills the bar; releases while refilling do nothing.
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "fixtures.h"
#include "hero/HeroFlight.h"
#include "hero/Stamina_Controls.h"

namespace {

struct Flyer {
    Flyer() : g(herotest::files(herotest::moving_hero())) { g.frames(2); }
    HeroFlight& flight() { return *g.find("Hero")->get_component<HeroFlight>(); }
    Stamina_Controls& stamina() { return *g.find("Hero")->get_component<Stamina_Controls>(); }
    float bar() { return g.find("Canvas/Stamina")->get_component<engine::Image>()->fill_amount(); }
    bool message() { return g.find("Canvas/StaminaText")->active_self(); }
    testkit::Game g;
};

TEST(Stamina, HoldingTheFlyButtonDrainsTheBarUntilFlightEndsAndTheBarRefills) {
    Flyer f;
    ASSERT_EQ(f.bar(), 1.0f);
    f.flight().flybtndown();
    f.g.frames(1);
    EXPECT_TRUE(f.flight().flying());
    float before = 1.0f;
    EXPECT_NEAR(f.bar(), before - 0.025f, 1e-5f);
    int frames = 1;
    while (!f.message() && frames < 100) {
        before = f.bar();
        f.g.frames(1);
        ++frames;
        if (!f.message()) {
            EXPECT_NEAR(f.bar(), before - 0.025f, 1e-5f);
            EXPECT_TRUE(f.flight().flying());
        }
    }
    EXPECT_EQ(frames, 36);  // from 1 down to 0.1
    EXPECT_NEAR(f.bar(), 0.1f, 1e-4f);
    EXPECT_TRUE(f.flight().flying());  // toggled on the next frame
    f.g.frames(1);
    EXPECT_FALSE(f.flight().flying());
    EXPECT_NEAR(f.bar(), 0.13f, 1e-4f);
    EXPECT_TRUE(f.stamina().get_staminarate());
    f.g.seconds(2.9);
    EXPECT_TRUE(f.message());
    f.g.seconds(0.2);
    EXPECT_FALSE(f.message());
    EXPECT_FALSE(f.flight().flying());
}

TEST(Stamina, ReleasingTheFlyButtonWhileRefillingChangesNothing) {
    Flyer f;
    f.flight().flybtndown();
    f.g.frames(10);
    f.flight().flybtnup();  // while draining: refills, and the flight stays on
    f.g.frames(1);
    EXPECT_TRUE(f.flight().flying());
    EXPECT_TRUE(f.stamina().get_staminarate());
    const float bar = f.bar();
    f.flight().flybtn = true;  // a toggle asked for this frame
    f.flight().flybtnup();     // refilling: nothing, not even the request is cleared
    EXPECT_TRUE(f.flight().flybtn);
    f.g.frames(1);
    EXPECT_FALSE(f.flight().flying());
    EXPECT_NEAR(f.bar(), bar + 0.03f, 1e-5f);
}

TEST(Stamina, APressAndAReleaseBeforeTheNextFrameCancelTheToggle) {
    Flyer f;
    f.flight().flybtndown();
    f.flight().flybtnup();
    f.g.frames(1);
    EXPECT_FALSE(f.flight().flying());
    EXPECT_TRUE(f.stamina().get_staminarate());
}

TEST(Stamina, FalseFlyAnimSetsFlymodeOff) {
    Flyer f;
    f.flight().flybtndown();
    f.g.frames(2);
    auto* anim = f.g.find("Hero")->get_component<engine::Animator>();
    EXPECT_TRUE(anim->get_bool("flymode"));
    f.stamina().falseflyanim();
    EXPECT_FALSE(anim->get_bool("flymode"));
}

TEST(Stamina, AHeroWithoutABarIsReportedOnce) {
    testkit::Game g(herotest::files(herotest::moving_hero() + R"(, {"name": "Other", "components": [{"type": "Stamina_Controls"}]})"));
    g.frames(10);
    EXPECT_EQ(herotest::count_logged(g, "Other: player_stamina is not set"), 1);
}

}  // namespace
