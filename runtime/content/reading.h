#pragma once
// What the readers of the content folder share: reading JSON files, and the checks and values
// that more than one kind of file writes (keys, points, colours, layers).
#include <array>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "runtime/content/content.h"
#include "runtime/json_limits.h"

namespace engine::reading {

// The bytes of a file; none when it cannot be read.
std::optional<std::string> text_of(const std::filesystem::path& p);
std::string read_text(const std::filesystem::path& p);

// Containers nested this deep in a content or scenario file are refused before they are built.
using engine::max_json_depth;
// Text that is no JSON value, or one nested too deep: the byte where reading stopped (counted
// from 1, as the parser counts) and what is wrong.
struct JsonTextError {
    size_t byte;
    std::string what;
};
// Throws JsonTextError.
nlohmann::json parse_json_text(const std::string& text);
// A parse error names the line and column instead of a JSON path.
nlohmann::json read_json(const std::filesystem::path& p);
// The same, of the text of file `p` already read.
nlohmann::json json_of_text(const std::string& text, const std::filesystem::path& p);
// The .json files of a folder in name order; none when there is no such folder.
std::vector<std::filesystem::path> json_files_in(const std::filesystem::path& dir);

// Fails on the first key of the object that is not allowed.
void expect_keys(const nlohmann::json& j, std::initializer_list<const char*> allowed, const Where& at);
// "-2147483648..2147483647", for messages about a value that must fit an int.
inline constexpr const char* int_range = "-2147483648..2147483647";
// An integer that fits an int; none for any other value.
std::optional<int> int_from_json(const nlohmann::json& v);
// A number that a float holds without becoming infinite.
bool fits_float(const nlohmann::json& v);
// An array of n numbers.
bool is_numbers(const nlohmann::json& j, size_t n);
// Fails at the first element of the array that is no number a float holds.
void expect_floats(const nlohmann::json& numbers, const Where& at);
// [x, y, z]; none when it is not an array of 3 numbers.
std::optional<glm::vec3> vec3_from_json(const nlohmann::json& j);
// [x, y, z], or one number for all three.
glm::vec3 vec3_of(const nlohmann::json& j, const Where& at);
// [r, g, b(, a)] or "#rrggbb(aa)".
Color color_of(const nlohmann::json& v, const Where& at);
// A layer by number or by one of the given names.
// `unknown` is added to the message about a name none of the layers has.
int layer_of(const std::array<std::string, 32>& layers, const nlohmann::json& v, const Where& at,
             std::string_view unknown = {});

}  // namespace engine::reading
