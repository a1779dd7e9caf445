#pragma once
// Saved progress: ints and strings by key. A write in a frame is durable, with the frame's others,
// when the frame ends; one outside a frame, once it returns.
#include <string>
#include <string_view>

namespace engine::prefs {

// A missing key, or one that holds the other kind, gives the default (the latter is logged).
int get_int(std::string_view key, int default_value = 0);
std::string get_string(std::string_view key, std::string_view default_value = "");
void set_int(std::string_view key, int value);
void set_string(std::string_view key, std::string_view value);
bool has_key(std::string_view key);
void delete_key(std::string_view key);

}  // namespace engine::prefs
