#pragma once
// The debug log: plain lines, traced.
#include <string>
#include <string_view>

namespace engine {
class Component;
}

namespace engine::log {

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
// Logs a warning the first time the run logs this text: a text that names its object tells each
// object once, one that names none tells the run once.
void warn_once(std::string_view text);
// The same for a component's complaint about itself, logged as "Type on path: text".
void warn_once(const Component& reporter, std::string_view text);
// The same for a complaint repeated every frame: `make` builds the text only while `warned`, the
// caller's own flag, is clear, so a long-standing fault costs nothing after its first frame.
template <class MakeText>
void warn_once(bool& warned, MakeText&& make) {
    if (warned) return;
    warned = true;
    const std::string text = make();
    warn_once(std::string_view(text));
}

}  // namespace engine::log
