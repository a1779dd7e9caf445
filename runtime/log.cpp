/*
 * Sends each log text to the current runtime, first to its "log" trace if it has one, then to its
 * remembered log; without a current runtime, write does nothing.
 */
#include "engine/log.h"

#include "engine/registry.h"

#include "runtime/runtime.h"
#include "runtime/trace.h"

namespace engine::log {

namespace {
void write(const char* level, std::string_view text) {
    Runtime* rt = Runtime::current_or_null();
    if (Trace* t = rt ? rt->trace("log") : nullptr) t->emit("log", {{"level", level}, {"text", std::string(text)}});
    if (rt) rt->remember_log(level, text);
}
}  // namespace
void info(std::string_view text) { write("info", text); }
void warning(std::string_view text) { write("warning", text); }
void error(std::string_view text) { write("error", text); }
void warn_once(std::string_view text) {
    if (Runtime::current().first_warning(text)) warning(text);
}
// The type name and object path join the text before first_warning sees it, so other paths give
// other texts.
void warn_once(const Component& reporter, std::string_view text) {
    warn_once(reporter.type().name + " on " + reporter.game_object().path() + ": " + std::string(text));
}

}  // namespace engine::log
