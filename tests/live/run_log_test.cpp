// A recorded run's log and timeline markers: which trace lines mark it, how pages of it are
// filtered, and how a page asks for them.
#include <gtest/gtest.h>

#include "autopilot/Moments.h"
#include "live_fixture.h"
#include "runtime/live/hub.h"
#include "runtime/live/messages.h"

namespace {

using engine::live::json;

std::vector<std::string> lines(std::initializer_list<const char*> texts) { return {texts.begin(), texts.end()}; }

// One Moments object reads the whole table from top to bottom, so the rows depend on their order.
// The Dead at frame 3 marks nothing only because frame 2 already reported the same Guard; with
// those two rows swapped, both expectations would no longer fit.
TEST(RunMarkers, TheGameMarksScenesKillsGiantFormDialogsResultsAndErrors) {
    struct Case {
        const char* line;
        const char* kind;  // "" when the line marks nothing
        const char* label;
    };
    const Case cases[] = {
        {R"({"f":1,"ev":"scene","name":"Jail"})", "scene", "Scene Jail"},
        {R"({"f":2,"ev":"state","path":"Missions/Mission0/Guard","state":"Dead Thrown"})", "kill", "Guard killed"},
        {R"({"f":3,"ev":"state","path":"Missions/Mission0/Guard","state":"Dead"})", "", ""},  // killed once
        {R"({"f":4,"ev":"state","path":"Level/Player","state":"Dead"})", "", ""},            // the hero is not a kill
        {R"({"f":5,"ev":"state","path":"Missions/Mission0/Guard2","state":"Idle"})", "", ""},
        {R"({"f":6,"ev":"anim","path":"Level/Player","param":"Ruri","value":true})", "giant", "The hero turns giant"},
        {R"({"f":7,"ev":"anim","path":"Level/Player","param":"Ruri","value":false})", "", ""},
        {R"({"f":8,"ev":"active","path":"Canvas/ConsentPanel","value":true})", "dialog", "ConsentPanel"},
        {R"({"f":9,"ev":"active","path":"Canvas/ConsentPanel","value":false})", "", ""},
        {R"({"f":10,"ev":"active","path":"Level/Canvas/SuccessPanel","value":true})", "result", "Mission complete"},
        {R"({"f":11,"ev":"active","path":"Level/Canvas/FailedPanel","value":true})", "result", "Mission failed"},
        {R"({"f":12,"ev":"active","path":"Level/Canvas/Hint","value":true})", "", ""},
        {R"({"f":13,"ev":"log","level":"error","text":"no button at 'Play'"})", "error", "no button at 'Play'"},
        {R"({"f":14,"ev":"log","level":"info","text":"loaded"})", "", ""},
    };
    autopilot::Moments moments;
    for (const Case& c : cases) {
        // A line that marks nothing gives no moment, which is compared as two empty strings, so
        // the same two checks serve both sorts of row.
        auto m = moments.read(json::parse(c.line));
        EXPECT_EQ(m ? m->kind : "", c.kind) << c.line;
        EXPECT_EQ(m ? m->label : "", c.label) << c.line;
    }
}

// Both the summary and the paging tests count on these seven lines, so a line added here changes
// their totals. Six are events: the line that is not JSON is skipped without ending the log. Two
// events share frame 40, which shows that a frame can hold several and that a page's limit may cut
// between them.
const std::vector<std::string> run = lines({
    R"({"f":0,"t":0,"g":0,"ev":"scene","name":"Jail","index":2})",
    R"({"f":10,"t":0.1,"g":0.1,"ev":"state","path":"Missions/Mission0/Guard","state":"Idle"})",
    R"({"f":20,"t":0.2,"g":0.2,"ev":"text","path":"Level/Canvas/EnemyCount","value":"1"})",
    "not a trace line",
    R"({"f":30,"t":0.3,"g":0.3,"ev":"state","path":"Missions/Mission0/Guard","state":"Dead Thrown"})",
    R"({"f":40,"t":0.4,"g":0.4,"ev":"active","path":"Level/Canvas/SuccessPanel","value":true})",
    R"({"f":40,"t":0.4,"g":0.4,"ev":"text","path":"Level/Canvas/SuccessPanel/Reward","value":"100"})",
});

TEST(RunLog, SumsUpKindsAndMarkersOfTheRun) {
    engine::live::RunLog log(run, autopilot::timeline_markers());
    // The kinds add up to 1 + 1 + 2 + 2 = 6, the seven lines less the unreadable one. Each marker
    // is frame, kind and label. The Idle at frame 10 counts as a state but gets no marker.
    EXPECT_EQ(log.summary(), json::parse(R"({"t":"runlog","kinds":{"active":1,"scene":1,"state":2,"text":2},
        "markers":[[0,"scene","Scene Jail"],[30,"kill","Guard killed"],[40,"result","Mission complete"]]})"));
}

TEST(RunLog, ListsEventsByKindPathAndFrame) {
    // No marker source is given here: listing events works without one.
    engine::live::RunLog log(run, nullptr);
    struct Case {
        // In order: the kinds wanted, a part of the path, the first frame and the most events to
        // return. Empty kinds or an empty path filter nothing.
        engine::live::LogQuery q;
        // Counts what matches the kinds and the path, whatever the first frame and the limit cut
        // away. For state and text from frame 15, the matches are at 10, 20, 30 and 40, so the
        // total is 4 though only three are listed.
        int total;
        std::vector<int64_t> frames;
    };
    const Case cases[] = {
        {{}, 6, {0, 10, 20, 30, 40, 40}},
        {{{"state"}, "", 0, 100}, 2, {10, 30}},
        {{{"state", "text"}, "", 15, 100}, 4, {20, 30, 40}},
        {{{}, "successpanel", 0, 100}, 2, {40, 40}},   // any case, a part of the path
        {{{}, "", 25, 2}, 6, {30, 40}},                 // from a frame, at most `limit`
        {{{"probe"}, "", 0, 100}, 0, {}},
        {{{}, "", 41, 100}, 6, {}},                     // past the last frame
    };
    for (const Case& c : cases) {
        const json page = log.query(c.q);
        EXPECT_EQ(page["total"], c.total) << page.dump();
        std::vector<int64_t> frames;
        // An event is an array that starts with its frame.
        for (auto& e : page["events"]) frames.push_back(e[0]);
        EXPECT_EQ(frames, c.frames) << page.dump();
    }
    // The fourth element is the rest of the event as text, here the field's name and its value.
    EXPECT_EQ(log.query({{"text"}, "Reward", 0, 100})["events"][0],
              json::parse(R"([40,"text","Level/Canvas/SuccessPanel/Reward","value 100"])"));
}

TEST(RunLog, APageAsksForTheLogOfTheRunShownAndIsRefusedWithoutOne) {
    testkit::Game game{live_fixture::files()};
    live_fixture::Pages net;
    engine::live::LiveInput input;
    engine::live::Hub hub(game.rt(), net, input);
    hub.opened(1);
    // No log has been handed to the hub yet, so the answer is an error that tells how to get one.
    hub.received(1, R"({"t":"log","kinds":["state"]})", 0);
    EXPECT_EQ(net.sent[1].back(), json({{"t", "error"}, {"of", "log"}, {"msg", "the log lists a recorded run: brawl serve --replay FILE"}}));

    engine::live::RunLog log(run, autopilot::timeline_markers());
    hub.show_run_log(&log);
    hub.opened(2);  // a watcher reads the log as well
    // The log was set before this page opened, so the page is sent the summary without asking.
    EXPECT_EQ(net.sent[2].back()["t"], "runlog");
    hub.received(2, R"({"t":"log","kinds":["state"],"path":"guard","from":20,"limit":5})", 0);
    // The same query put to the log directly must give the same page, so kinds, path, first frame
    // and limit all have to reach it unchanged.
    EXPECT_EQ(net.sent[2].back(), log.query({{"state"}, "guard", 20, 5}));
    // Guard has states at frames 10 and 30; starting from 20 leaves only the second.
    EXPECT_EQ(net.sent[2].back()["events"].size(), 1u);
}

}  // namespace
