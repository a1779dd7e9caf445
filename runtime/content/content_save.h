#pragma once
// Writing one edited field back into the content file it was read from: only that value's text
// changes (every other byte of the file stays), a backup of the file is kept beside it, and the
// change is shown as a diff before it is written. A field no content file sets (its value comes
// from the game's code) is refused, and so is one of a kind a person does not type (references,
// assets, lists).
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "runtime/content/content.h"

namespace engine {

// The backup sits next to the file under its name plus this suffix (the file as it was before
// the latest save).
inline constexpr std::string_view content_backup_suffix = ".bak";

// What a save would write.
struct ContentSave {
    std::string file;    // the file as the content names it
    std::string shown;   // the same, from the content folder's own name on ("content/scenes/City.json")
    std::string before;  // the file's text now
    std::string after;   // the text with the new value
    std::string diff;    // unified, with two lines of context
};

// The save of `field` of the `index`-th component of type `type` described by `desc` (the
// object's content description; null for an object the code made), to `value` in the JSON form
// the page sends. The reason it is refused otherwise. Reads the file as it is now.
std::variant<ContentSave, std::string> plan_content_save(const std::string& content_root, const ObjectDesc* desc,
                                                         std::string_view type, int index, std::string_view field,
                                                         const nlohmann::json& value);
// Writes the backup, then the file (each atomically); the reason when either fails, and then
// the file is as it was.
std::string write_content_save(const ContentSave& save);

// `text` with the value at `pointer` (RFC 6901) replaced by `value_text`, every other byte kept
// (`old` is the text it replaced); or `error`, when the text has no value there or is no JSON.
struct Spliced {
    std::string text;
    std::string old;
    std::string error;
};
Spliced splice_json_value(const std::string& text, std::string_view pointer, std::string_view value_text);
// A unified diff of two texts of file `name` (one hunk around what changed); "" when they are equal.
std::string unified_diff(const std::string& name, const std::string& before, const std::string& after);

}  // namespace engine
