// Any text may arrive from a page: the parser must never crash or hang, and it either refuses with
// a reason or gives an input whose fields keep to the protocol's ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/live/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::live::Message;
    const auto parsed = engine::live::parse_message({reinterpret_cast<const char*>(data), size});
    if (!parsed.message) {
        if (parsed.error.empty()) __builtin_trap();
        return 0;
    }
    if (size > engine::live::max_message_bytes || !parsed.error.empty()) __builtin_trap();
    const Message& m = *parsed.message;
    if (m.kind == Message::Kind::Stick && !(std::abs(m.stick.x) <= 1 && std::abs(m.stick.y) <= 1)) __builtin_trap();
    const double most = engine::live::max_screen_units;
    if (m.point && !(std::abs(m.point->x) <= most && std::abs(m.point->y) <= most && m.screen.x >= 1 && m.screen.y >= 1 &&
                     m.screen.x <= most && m.screen.y <= most))
        __builtin_trap();
    if (m.kind == Message::Kind::Key && static_cast<size_t>(m.key) >= static_cast<size_t>(engine::input::Key::Count)) __builtin_trap();
    if (m.kind == Message::Kind::Button && m.button != "Fly" && m.button != "Kick" && m.button != "Sprint") __builtin_trap();
    return 0;
}
