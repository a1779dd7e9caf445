// The configuration store on its own: how one document turns into the icon list, the package
// names it admits, the latch against a second document, and where requests go.
#include <gtest/gtest.h>

#include <stdexcept>

#include "promo/AdIDs.h"
#include "promo/KorvaneAds.h"
#include "promo/Korvanelocal.h"
#include "promo/fetch.h"
#include "promo_support.h"

namespace {

using BriskoAdSdk::KorvaneAds;
using promo_test::Ids;

// The text is kept in a static vector because the returned pointer would otherwise refer to a
// temporary that dies on return.
const char* icon(const char* package) {
    static std::vector<std::string> kept;
    return kept.emplace_back(std::string("http://games.example/icons/") + package + ".png").c_str();
}

// The scene has no objects, so no loader component takes part and the tests call the store's
// static functions themselves.
testkit::Game store_game(const nlohmann::json& extra = nlohmann::json::object()) {
    return testkit::Game({{"scenes/Main.json", R"({"objects": []})"}}, promo_test::scenario(extra));
}

// One document and its result: ids are the attributes of its single element, installed lists the
// packages on the device, and list is what arlist should hold afterwards.
struct SlotCase {
    const char* what;
    Ids ids;
    std::vector<std::string> installed;
    std::vector<std::string> list;
};

TEST(Store, TheListHoldsTheSlotsUpToTheCountWhoseGamesAreNotInstalled) {
    const Ids endpoints = {{"DN", "d"}, {"UR", "u"}, {"AUR", "a"}};
    // Appends the endpoint attributes after the slots of a case; the check of UR below shows that
    // they are read in the same parse.
    auto with = [&](Ids ids) {
        ids.insert(ids.end(), endpoints.begin(), endpoints.end());
        return ids;
    };
    // In the installed case the count of 3 admits com.a, com.b and com.c, and the device already
    // has com.b, so com.a and com.c remain. A gap in the numbering is stepped over and does not
    // end the list. Package01 is not taken for Package1, and without a count no slot is admitted.
    const SlotCase cases[] = {
        {"every slot", with({{"NativePopupCount", "2"}, {"Package1", icon("com.a")}, {"Package2", icon("com.b")}}), {},
         {icon("com.a"), icon("com.b")}},
        {"an installed game", with({{"NativePopupCount", "3"}, {"Package1", icon("com.a")}, {"Package2", icon("com.b")},
                                    {"Package3", icon("com.c")}}),
         {"com.b"}, {icon("com.a"), icon("com.c")}},
        {"slots above the count", with({{"NativePopupCount", "1"}, {"Package1", icon("com.a")}, {"Package2", icon("com.b")}}),
         {}, {icon("com.a")}},
        {"a missing slot", with({{"NativePopupCount", "3"}, {"Package1", icon("com.a")}, {"Package3", icon("com.c")}}), {},
         {icon("com.a"), icon("com.c")}},
        {"slots in slot order", with({{"NativePopupCount", "2"}, {"Package2", icon("com.b")}, {"Package1", icon("com.a")}}),
         {}, {icon("com.a"), icon("com.b")}},
        {"a value without a path", with({{"NativePopupCount", "2"}, {"Package1", "com.a.png"}, {"Package2", icon("com.b")}}),
         {}, {icon("com.b")}},
        {"a zero-padded slot", with({{"NativePopupCount", "1"}, {"Package01", icon("com.a")}}), {}, {}},
        {"no count", with({{"Package1", icon("com.a")}}), {}, {}},
        {"a count with white space and a sign", with({{"NativePopupCount", " +1 "}, {"Package1", icon("com.a")}}), {},
         {icon("com.a")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The installed packages are part of the scenario, so each case needs a game of its own.
        auto g = store_game({{"device", {{"installed", c.installed}}}});
        // The old entry must be gone in each case, which shows that the list is rebuilt and not
        // appended to, even where the result is empty.
        KorvaneAds::arlist = {"left from before"};
        KorvaneAds::temp_parsingxml(promo_test::document({c.ids}));
        EXPECT_EQ(KorvaneAds::arlist, c.list);
        // The stage moves on even for the cases that leave the list empty.
        EXPECT_EQ(Korvanelocal::xmltype, XML::AGlobal);
        EXPECT_EQ(KorvaneAds::UR, "u");
    }
}

TEST(Store, TheCountSizesThePackageArrayWhichStaysEmpty) {
    auto g = store_game();
    KorvaneAds::temp_parsingxml(promo_test::document({{{"NativePopupCount", "3"}, {"DN", "d"}, {"UR", "u"}, {"AUR", "a"}}}));
    EXPECT_EQ(BriskoAdSdk::AdIDs::NativePopupCount, 3);
    // Three entries exist, but each is an empty string: the count sets the size and no package
    // name is filled in.
    EXPECT_EQ(KorvaneAds::arrpackages, std::vector<std::string>(3));
    EXPECT_EQ(KorvaneAds::getaddsurlpackage(), "");
}

TEST(Store, OtherPlatformsLeaveTheListAlone) {
    auto g = store_game({{"device", {{"platform", "Linux"}}}});
    // The document below offers a valid slot within its count, so the surviving entry shows that
    // the platform decides here.
    KorvaneAds::arlist = {"kept"};
    KorvaneAds::temp_parsingxml(
        promo_test::document({{{"NativePopupCount", "1"}, {"Package1", icon("com.a")}, {"DN", "d"}, {"UR", "u"}, {"AUR", "a"}}}));
    EXPECT_EQ(KorvaneAds::arlist, std::vector<std::string>{"kept"});
    EXPECT_TRUE(g.logged("Else Android AdIcon"));
}

// A count as it is written in the attribute, and a part of the error text it should lead to.
struct BadCount {
    const char* value;
    const char* message;
};

TEST(Store, ACountThatIsNotAUsableIntegerStopsTheParseNamingTheElement) {
    // The value 2147483648 is one more than a 32-bit signed integer can hold, so it fails as a
    // number and not as a range. In contrast, -1 and 4097 are readable integers that the range
    // check turns down. One sign is accepted elsewhere, but the two in "+-2" are not.
    const BadCount cases[] = {{"two", "is not an integer"},
                              {"2.5", "is not an integer"},
                              {"", "is not an integer"},
                              {"+-2", "is not an integer"},
                              {"2147483648", "is not an integer"},
                              {"-1", "is out of range"},
                              {"4097", "is out of range"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto g = store_game();
        KorvaneAds::arlist = {"kept"};
        // The good element comes first and the bad one second, so the message must name element 2,
        // counting from one. Elements are applied as they are reached, and the effects of the
        // first are not undone when the second throws.
        const std::string doc = promo_test::document(
            {{{"NativePopupCount", "0"}, {"DN", "d"}, {"UR", "u"}, {"AUR", "a"}}, {{"NativePopupCount", c.value}}});
        try {
            KorvaneAds::temp_parsingxml(doc);
            // Reached when no exception came. It records the failure without leaving the loop, so
            // the remaining values are still tried.
            ADD_FAILURE() << "parsed";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("IDs element 2"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // The first element had already cleared the list and moved the stage on.
        EXPECT_TRUE(KorvaneAds::arlist.empty());
        EXPECT_EQ(Korvanelocal::xmltype, XML::AGlobal);
    }
}

TEST(Store, AnIconUrlWhoseFileNameHasNoExtensionStopsTheParseAtThatSlot) {
    auto g = store_game();
    const std::string doc = promo_test::document({{{"NativePopupCount", "3"},
                                                   {"Package1", icon("com.a")},
                                                   {"Package2", "http://games.example/icons/com_b"},
                                                   {"Package3", icon("com.c")},
                                                   {"DN", "d"}, {"UR", "u"}, {"AUR", "a"}}});
    // Slot 1 was stored before slot 2 threw, so it stays in the list, and slot 3 is not reached.
    // The stage is still Local because it moves on after the slots have been read. The exception
    // is a logic error, unlike the runtime error of a bad count.
    EXPECT_THROW(KorvaneAds::temp_parsingxml(doc), std::invalid_argument);
    EXPECT_EQ(KorvaneAds::arlist, std::vector<std::string>{icon("com.a")});
    EXPECT_EQ(Korvanelocal::xmltype, XML::Local);
}

TEST(Store, ADocumentWithoutIdsElementsChangesNothingNotEvenTheStage) {
    auto g = store_game();
    KorvaneAds::arlist = {"kept"};
    // The count sits on an element with another name, so it is not read; well-formed XML alone
    // neither clears the list nor moves the stage.
    KorvaneAds::temp_parsingxml("<?xml version=\"1.0\"?><Root><Other NativePopupCount=\"1\"/></Root>");
    EXPECT_EQ(KorvaneAds::arlist, std::vector<std::string>{"kept"});
    EXPECT_EQ(Korvanelocal::xmltype, XML::Local);
}

TEST(Store, ADocumentThatDoesNotLoadReappliesThePreviousOneOrThrowsWhenThereIsNone) {
    auto g = store_game();
    // The text breaks off inside a tag and no earlier document exists to fall back on, hence the
    // exception.
    EXPECT_THROW(KorvaneAds::temp_parsingxml("<Root><IDs"), std::runtime_error);
    EXPECT_TRUE(g.logged("promotion document does not load"));
    KorvaneAds::temp_parsingxml(
        promo_test::document({{{"NativePopupCount", "1"}, {"Package1", icon("com.a")}, {"DN", "d"}, {"UR", "u"}, {"AUR", "a"}}}));
    // Clearing the list by hand makes the next check meaningful: com.a can come back only if the
    // earlier document is applied again.
    KorvaneAds::arlist.clear();
    KorvaneAds::temp_parsingxml("");
    EXPECT_EQ(KorvaneAds::arlist, std::vector<std::string>{icon("com.a")});
}

TEST(Store, ASecondAGlobalDocumentAfterOneWasAcceptedIsIgnored) {
    auto g = store_game();
    // Set by hand so that the first document is taken as an AGlobal one without going through the
    // Local stage.
    Korvanelocal::xmltype = XML::AGlobal;
    KorvaneAds::setDataObj(promo_test::document({{{"NativePopupCount", "1"}, {"Package1", icon("com.a")}}}));
    EXPECT_TRUE(g.logged("Successfully Read::::"));
    KorvaneAds::setDataObj(promo_test::document({{{"NativePopupCount", "1"}, {"Package1", icon("com.b")}}}));
    EXPECT_TRUE(g.logged("Data Already Set..:"));
    // The second document is valid and names another package, so com.a remaining shows that it was
    // turned away and not merged.
    EXPECT_EQ(KorvaneAds::arlist, std::vector<std::string>{icon("com.a")});
}

TEST(Store, NothingIsParsedWhileEverythingIsHalted) {
    auto g = store_game();
    KorvaneAds::HaltEverything = true;
    KorvaneAds::init(promo_test::seal(promo_test::document({{{"NativePopupCount", "1"}, {"Package1", icon("com.a")}}})));
    EXPECT_TRUE(KorvaneAds::arlist.empty());
    // The load counter staying at zero shows that init stopped before a load was counted.
    EXPECT_EQ(KorvaneAds::isadIDS_loadcounter, 0);
}

TEST(Store, InitDeciphersWithTheBuildsPassPhrase) {
    auto g = store_game();
    Korvanelocal::xmltype = XML::AGlobal;
    // Sealing uses the same phrase that the scenario puts into the settings; with a different one
    // the list could not come out right.
    KorvaneAds::init(promo_test::seal(promo_test::document({{{"NativePopupCount", "1"}, {"Package1", icon("com.a")}}})));
    EXPECT_EQ(KorvaneAds::arlist, std::vector<std::string>{icon("com.a")});
    // Accepting an AGlobal document moves the stage on to Global.
    EXPECT_EQ(Korvanelocal::xmltype, XML::Global);
    // The pass phrase must not turn up in any line of the game's output.
    for (const auto& line : g.lines()) EXPECT_EQ(line.find(promo_test::pass_phrase), std::string::npos) << line;
}

// nullopt means that the URL yields no name, which is a different result from an empty name.
struct NameCase {
    const char* url;
    std::optional<std::string> name;
};

TEST(Store, GetProductNameIsTheIconFileNameWithoutItsExtension) {
    auto g = store_game();
    // The name runs from the last slash to the last dot after it. A file name without an extension
    // therefore loses its last part, and com.maker.game gives com.maker. Text with no slash, or
    // with no dot anywhere, gives no name.
    const NameCase cases[] = {{"https://games.example/icons/com.maker.game.png", "com.maker.game"},
                              {"https://games.example/icons/com.maker.game", "com.maker"},
                              {"https://games.example/icons/.png", ""},
                              {"com.maker.game.png", std::nullopt},
                              {"https://games/icons/game", std::nullopt},
                              {"", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(KorvaneAds::GetProductName(c.url), c.name);
        EXPECT_TRUE(g.logged(std::string("getstringname     ") + c.url));
    }
    // Here the host has a dot but the file name has none, and this throws where the dotless URL in
    // the table gives nullopt.
    EXPECT_THROW(KorvaneAds::GetProductName("https://games.example/icons/game"), std::invalid_argument);
}

// base is the PromoBaseUrl setting, url is what the caller asks for, and fetched is the address
// that should be used.
struct UrlCase {
    const char* base;
    const char* url;
    const char* fetched;
};

TEST(Store, WithAPromotionBaseUrlEveryRequestGoesToThatServerWithItsOwnPath) {
    // The scheme and host are replaced while path and query are kept, so ?v=2 survives. A slash at
    // the end of the base is not doubled, and a URL without a path gets a single slash. An empty
    // base, or text that is not a URL, leaves the request unchanged.
    const UrlCase cases[] = {
        {"", "http://promo.brawl.invalid/AGlobal.xml", "http://promo.brawl.invalid/AGlobal.xml"},
        {"http://127.0.0.1:4000", "http://promo.brawl.invalid/icons/com.a.png?v=2", "http://127.0.0.1:4000/icons/com.a.png?v=2"},
        {"http://127.0.0.1:4000/", "https://promo.brawl.invalid", "http://127.0.0.1:4000/"},
        {"http://127.0.0.1:4000", "not a url", "not a url"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto g = store_game({{"settings", {{"PromoBaseUrl", c.base}}}});
        EXPECT_EQ(promo::request_url(c.url), c.fetched);
    }
}

}  // namespace
