// Which trace lines are built: a listener gets the kinds it declared, a file or kept lines every one.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runtime/trace.h"

namespace {

struct Wanted {
    const char* ev;
    const char* about;
    bool wanted;
};

TEST(Trace, AListenerIsBuiltTheKindsItReadsAndNoOthers) {
    engine::Trace trace;
    EXPECT_FALSE(trace.wants("scene")) << "nothing reads the trace";
    trace.set_listener({"scene", "anim:Ruri"}, [](const engine::Trace::Fields&) {});
    const Wanted cases[] = {
        {"scene", "", true},       {"anim", "Ruri", true}, {"anim", "Run", false},   {"anim", "", false},
        {"anim", "Rur", false},    {"text", "", false},    {"state", "Ruri", false}, {"sce", "", false},
        {"scene", "Main", true},   // a kind read whole is read whatever it is about
    };
    for (const Wanted& c : cases) EXPECT_EQ(trace.wants(c.ev, c.about), c.wanted) << c.ev << ":" << c.about;
    trace.keep_lines(true);
    EXPECT_TRUE(trace.wants("anim", "Run")) << "kept lines are every line";
    std::ostringstream file;
    engine::Trace written(&file);
    written.set_listener({"scene"}, [](const engine::Trace::Fields&) {});
    EXPECT_TRUE(written.wants("text")) << "a written trace is every line";
}

// The bytes of a line: strings escaped, a bad UTF-8 byte replaced, top-level numbers rounded and
// those inside arrays kept whole.
TEST(Trace, ALineReadsAsItsObjectDumpedWhole) {
    engine::Trace trace;
    trace.keep_lines(true);
    using F = engine::Trace::Fields;
    trace.emit("hit", {{"by", "Ru\"ri\n\xff"}, {"hp", 0.1234567}, {"at", F::array({1.0000004, -0.0000001, 3})}, {"ok", true}});
    trace.emit("anim", {{"é", nullptr}, {"x", F::object()}});
    const std::vector<std::string> want = {
        "{\"f\":0,\"t\":0.0,\"g\":0.0,\"ev\":\"hit\",\"by\":\"Ru\\\"ri\\n\xef\xbf\xbd\",\"hp\":0.123457,\"at\":[1.0000004,-1e-07,3],\"ok\":true}",
        R"({"f":0,"t":0.0,"g":0.0,"ev":"anim","é":null,"x":{}})",
    };
    EXPECT_EQ(trace.lines(), want);
}

}  // namespace
