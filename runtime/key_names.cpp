// Key names as scenarios and the page write them; standalone, so the message parser's fuzz
// target links it alone.
#include "runtime/input_state.h"

namespace engine {
namespace {
constexpr const char* key_names[] = {"LeftArrow", "RightArrow", "UpArrow", "DownArrow", "Space", "Escape", "Return",
                                     "A",         "D",          "S",       "W",         "F",     "E",      "Q"};
static_assert(sizeof(key_names) / sizeof(key_names[0]) == static_cast<size_t>(input::Key::Count));
}  // namespace

bool key_from_name(std::string_view name, input::Key& out) {
    for (size_t i = 0; i < static_cast<size_t>(input::Key::Count); ++i) {
        if (name == key_names[i]) {
            out = static_cast<input::Key>(i);
            return true;
        }
    }
    return false;
}

const char* key_name(input::Key k) { return key_names[static_cast<size_t>(k)]; }

}  // namespace engine
