// `brawl serve --replay`: a recorded run shown on its timeline.
#include "serve_fixture.h"

namespace {

using namespace serve_fixture;

// A replayed file: its trace is `brawl run`'s, the page is told the timeline, starts at frame 0
// paused and gets the frame it seeks.
TEST(Serve, AReplayWritesTheTraceOfARunAndSeeks) {
    testkit::TempDir dir;
    // The run lasts 2 seconds at 60 frames each, which gives the 120 frames that hello announces.
    dir.write("run.json", R"({"scene": "City", "mission": 0, "until": 2, "steps": [{"at": 0.5, "joystick": [0, 1]}]})");
    const std::string file = (dir.path() / "run.json").string();
    Server server({"--replay", file, "--trace", (dir.path() / "served.trace").string()});
    ASSERT_GT(server.port, 0) << "no Open line";
    Socket page(server);
    auto& ws = page.ws;
    auto receive = [&] { return page.receive(); };
    const json hello = receive();
    EXPECT_EQ(hello["replay"], json({{"frames", 120}}));
    EXPECT_EQ(hello["speed"], 0) << "a replay opens paused";
    const json first = receive();
    EXPECT_EQ(first["t"], "snapshot");
    EXPECT_EQ(first["f"], 0);
    ws.write(net::buffer(std::string(R"({"t":"seek","f":90})")));
    json seen = receive();
    while (seen["t"] != "snapshot") seen = receive();
    EXPECT_EQ(seen["f"], 90);
    // The server has to end before its trace is read below: waiting for the exit makes sure the
    // file is complete.
    EXPECT_EQ(server.stop(), 0);

    const auto run = testkit::run_command(std::string(BRAWL_BINARY) + " run " + file + " --trace " + (dir.path() / "run.trace").string());
    ASSERT_EQ(run.code, 0) << run.out;
    const std::string served = file_text((dir.path() / "served.trace").string());
    // A file that cannot be opened reads as empty, so two missing traces would compare equal
    // without this check.
    EXPECT_GT(served.size(), 1000u);
    // The page only sought frame 90, yet the served trace must match the whole run byte for byte.
    EXPECT_EQ(served, file_text((dir.path() / "run.trace").string()));
}

// The file is checked as `brawl run` checks it, before any port opens; options that would change
// its run are refused.
TEST(Serve, AReplayRefusesABadFileAndOptionsThatChangeItsRun) {
    testkit::TempDir dir;
    dir.write("bad.json", R"({"scene": "City", "steps": [{"at": 1, "tap": ""}]})");
    dir.write("noscene.json", R"({"scene": "Moon"})");
    dir.write("broken.json", R"({"scene": )");
    dir.write("good.json", R"({"scene": "City"})");
    const std::string brawl = BRAWL_BINARY;
    // An empty tap, an unknown scene, JSON that is cut off, and a file that was never written.
    for (const char* name : {"bad.json", "noscene.json", "broken.json", "missing.json"}) {
        const std::string file = (dir.path() / name).string();
        const auto run = testkit::run_command(brawl + " run " + file);
        // A server that took the file would run on without end; timeout stops it after 60 seconds
        // and exits with 124, which fails the check for 2 instead of hanging the test.
        const auto served = testkit::run_command("timeout 60 " + brawl + " serve --port 0 --replay " + file);
        EXPECT_EQ(run.code, 2) << name;
        EXPECT_EQ(served.code, 2) << name;
        EXPECT_NE(served.out.find(name), std::string::npos) << served.out;
        EXPECT_EQ(served.out, run.out) << name;
    }
    const std::string good = (dir.path() / "good.json").string();
    // Even the scene that the file itself names is refused, so the option's presence decides and
    // not its value.
    for (const char* option : {"--autopilot", "--seed 3", "--scene City", "--scene City --mission 0"}) {
        const auto served = testkit::run_command("timeout 60 " + brawl + " serve --port 0 --replay " + good + " " + option);
        EXPECT_EQ(served.code, 2) << option;
        EXPECT_NE(served.out.find("serve --replay shows the run its file holds"), std::string::npos) << option << ": " << served.out;
        // The Open line is printed once the server can be reached, so its absence shows that the
        // refusal came first.
        EXPECT_EQ(served.out.find("Open http"), std::string::npos) << option;
    }
    const auto trace_alone = testkit::run_command("timeout 60 " + brawl + " serve --port 0 --trace " + (dir.path() / "t").string());
    EXPECT_EQ(trace_alone.code, 2) << "--trace is for a replay";
}

}  // namespace
