#pragma once
// The debug log: plain lines, traced.
#include <string_view>

namespace engine::log {

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
// Logs a warning only the first time this key is seen in the process.
void warning_once(std::string_view key, std::string_view text);

}  // namespace engine::log
