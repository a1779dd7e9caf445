#pragma once
// The inspector's view of one object: its place in the scene, its transforms and every field of
// every component as the registry reflects it (the names and kinds `brawl types` lists), and the
// per-page selection that sends it a few times a second.
#include <cstdint>
#include <optional>

#include "engine/registry.h"
#include "runtime/live/view.h"

namespace engine::live {

// Lists longer than this send their first entries and their length.
inline constexpr size_t max_list_entries = 32;

// One value of a field's kind at `at`: numbers rounded as the protocol rounds (a float that is
// not finite is null), enums by name, references as {id, path} (a component's also its type) or
// null, assets and templates by name or null.
json value_json(const FieldInfo& f, FieldKind kind, const void* at);
// {"name", "kind", "value"}, and "count" for a list cut at max_list_entries.
json field_json(const FieldInfo& f, Component& c);
// The full `inspect` message of a live object.
json inspect_json(const Runtime& rt, GameObject& obj);

// What one page inspects: the object it selected and when it was last sent.
class Inspection {
public:
    static constexpr int64_t frames_between = 6;

    // 0 clears the selection.
    void select(uint64_t id);
    uint64_t selected() const { return id_; }
    // The message due after this frame, if any: the object every `frames_between` frames (at
    // once after a selection), or `gone` once when it no longer exists (the selection clears).
    std::optional<json> due(const Runtime& rt);

private:
    uint64_t id_ = 0;
    int64_t sent_at_ = -1;  // frame; -1 sends at the next look
};

}  // namespace engine::live
