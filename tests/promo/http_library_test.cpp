// The HTTP library, with the thirty-odd libraries it needs, is loaded with the first request to
// the network: a run that asks nothing of the network never loads it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "promo/fetch.h"
#include "promo_support.h"
#include "raw_http_server.h"

namespace {

bool curl_loaded() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/libcurl.so") != std::string::npos) return true;
    return false;
}

TEST(HttpLibrary, IsLoadedWithTheFirstRequestToTheNetwork) {
    if (curl_loaded()) GTEST_SKIP() << "an earlier test of this process made a request";
    testkit::Game game({{"scenes/Main.json", R"({"objects": []})"}});
    game.frames(10);
    EXPECT_FALSE(curl_loaded());
    promo_test::RawHttpServer server(promo_test::RawHttpServer::Reply{10, true});
    const auto request = promo::fetch_document(server.url("file"));
    for (int frame = 0; frame < 600 && !request->done(); ++frame) game.frames(1);
    ASSERT_TRUE(request->done());
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->bytes().size(), 10u);
    EXPECT_TRUE(curl_loaded());
}

}  // namespace
