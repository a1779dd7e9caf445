// The game's own promotion content: its documents open with the build's pass phrase, and the
// loader, prefetcher and icon templates go through the whole flow offline against the loopback
// server serving content/promo/, as `brawl play` runs it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/promo_server.h"
#include "engine/scenes.h"
#include "engine/ui.h"
#include "promo/KorvaneAds.h"
#include "promo/Korvanelocal.h"
#include "promo/cipher/string_cipher.h"
#include "promo_support.h"

namespace {

using BriskoAdSdk::KorvaneAds;

// Runs the shipped promotion content through the real code, both inside a test game and through
// the command line program. The pass phrase is read from the content's settings.json on each call,
// so the tests follow the build's setting instead of holding a copy. The flow test starts a
// loopback server, lets a start-up scene run the loader, then opens a menu with the icon and
// compares the requests made. The command tests seal and open documents in temporary folders and
// check exit codes and output.
std::string content_pass_phrase() {
    return nlohmann::json::parse(promo_test::content_file("settings.json"))["Cipher_Passwords"].get<std::string>();
}

// The order matters: the flow test compares both the icon list and the requests with it, element
// by element.
const char* games[] = {"com.brawlgames.citypatrol", "com.brawlgames.jailbreak", "com.brawlgames.skyrescue",
                       "com.brawlgames.zombiestreet", "com.brawlgames.giantsmash"};

// The .invalid top-level domain is reserved and never resolves, so these addresses can be listed
// but not reached as they stand.
std::string icon_url(const char* package) { return std::string("http://promo.brawl.invalid/icons/") + package + ".png"; }

TEST(PromoContent, TheDocumentsOpenWithTheBuildsPassPhrase) {
    for (const char* file : {"brawlUserDetails.xml", "promo/AGlobal.xml", "promo/Global.xml"}) {
        SCOPED_TRACE(file);
        const std::string plain = EncryptStringSample::StringCipher::Decrypt(promo_test::content_file(file), content_pass_phrase());
        // The opening of an IDs element serves as proof of readable plain text.
        EXPECT_NE(plain.find("<IDs NativePopupCount="), std::string::npos) << plain;
    }
}

TEST(PromoContent, ThePlayedGameGoesThroughTheWholeFlowOfflineAndShowsThePrefetchedIcons) {
    // Declared before the game, so it is destroyed after it and serves for the game's whole life.
    brawl::PromoServer server(std::string(BRAWL_SOURCE_DIR) + "/content/promo");
    const std::string startup = R"({"objects": [{"template": "promo_loader", "name": "LoadAdIcon"}]})";
    const std::string menu = R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRect", "size": [1280, 720]}],
                                 "children": [{"template": "promo_icon", "name": "PromoIcon"}]}]})";
    // Only the build list and the two scenes are made up here; settings, templates and assets come
    // from the content folder. The last argument points PromoBaseUrl at the loopback server.
    testkit::Game g({{"build.json", R"({"scenes": ["Startup", "MainMenu"]})"},
                     {"scenes/Startup.json", startup},
                     {"scenes/MainMenu.json", menu},
                     {"settings.json", promo_test::content_file("settings.json")},
                     {"brawlUserDetails.xml", promo_test::content_file("brawlUserDetails.xml")},
                     {"templates/promo_loader.json", promo_test::content_file("templates/promo_loader.json")},
                     {"templates/promo_icon.json", promo_test::content_file("templates/promo_icon.json")},
                     {"assets/promo.json", promo_test::content_file("assets/promo.json")}},
                    nlohmann::json({{"settings", {{"PromoBaseUrl", server.base_url()}}}}).dump());
    // The loader gets its time before the menu opens, so the icon there finds the list filled.
    g.seconds(1);
    engine::scenes::load("MainMenu");
    g.seconds(2);

    EXPECT_EQ(Korvanelocal::xmltype, XML::Global);
    std::vector<std::string> listed;
    for (const char* p : games) listed.push_back(icon_url(p));
    EXPECT_EQ(KorvaneAds::arlist, listed);
    // The list keeps the .invalid addresses while the requests go to the server's own. Exact
    // equality also means each icon is fetched once: a second fetch by the menu would fail here.
    std::vector<std::string> expected = {server.base_url() + "/AGlobal.xml", server.base_url() + "/Global.xml"};
    for (const char* p : games) expected.push_back(server.base_url() + "/icons/" + p + ".png");
    EXPECT_EQ(promo_test::requested(g), expected);

    auto* image = g.find("Canvas/PromoIcon/AdIcon")->get_component<engine::Image>();
    // These two must stop the test, since the width check below dereferences the sprite and its
    // texture.
    ASSERT_TRUE(image->enabled());
    ASSERT_TRUE(image->sprite && image->sprite->texture);
    EXPECT_EQ(image->sprite->texture->width, 64);
}

using Result = testkit::CommandResult;

Result brawl(const std::string& args) { return testkit::run_command(std::string(BRAWL_BINARY) + " " + args); }

TEST(PromoCommand, SealThenOpenGivesTheDocumentBackAndTheGameReadsTheSealedText) {
    testkit::TempDir dir;
    const std::string doc = promo_test::document({{{"NativePopupCount", "0"}, {"DN", "d"}, {"UR", "u"}, {"AUR", "a"}}});
    dir.write("plain.xml", doc);
    const std::string plain = dir.str() + "/plain.xml", sealed = dir.str() + "/sealed.xml";
    const Result s = brawl("promo seal " + plain + " -o " + sealed);
    ASSERT_EQ(s.code, 0) << s.out;
    const Result o = brawl("promo open " + sealed);
    ASSERT_EQ(o.code, 0) << o.out;
    // Byte for byte, so the open command may add nothing to its output, not even a final newline.
    EXPECT_EQ(o.out, doc);
    const std::string text = testkit::file_text(sealed);
    // Decrypting in process with the content's phrase shows that the command, given no --assets,
    // sealed with that same phrase.
    EXPECT_EQ(EncryptStringSample::StringCipher::Decrypt(text, content_pass_phrase()), doc);
    EXPECT_EQ(text.find(content_pass_phrase()), std::string::npos);
}

TEST(PromoCommand, BadInputExitsTwoNamingTheFileAndPlace) {
    testkit::TempDir dir, other;
    dir.write("broken.xml", "<Root>\n  <IDs NativePopupCount=\"1\"\n</Root>\n");
    dir.write("plain.xml", "<Root/>");
    // Valid JSON without Cipher_Passwords, so the third case fails on the missing key and not on
    // parsing.
    other.write("settings.json", R"({"GameId": "x"})");
    struct Case {
        std::string args, message;
    };
    const Case cases[] = {
        {"promo seal " + dir.str() + "/broken.xml", "broken.xml:3:1: not a well-formed XML document"},
        {"promo open " + dir.str() + "/plain.xml", "plain.xml: does not decipher with the pass phrase of"},
        {"promo seal " + dir.str() + "/plain.xml --assets " + other.str(), "settings.json: /Cipher_Passwords: expected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = brawl(c.args);
        EXPECT_EQ(r.code, 2);
        // Searched as a substring because the temporary folder's path comes before the file name.
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

}  // namespace
