#pragma once
// The pattern the selection lists share: a stored count forced into the range the list can
// show, and the first buttons of the list opened every frame.
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace menus {

// Writes 1 when the stored count is 0 or less (or missing), `upper` when it is `upper` or more,
// and returns the stored count.
int clamp_stored_count(std::string_view key, int upper);

// Makes the buttons 0..count-1 of `buttons` interactable and hides their lock overlay, the child
// at `lock_child`. A list shorter than the count, or an entry without a button or lock, is
// reported once as a scene error of `owner`.
void open_first_buttons(const std::vector<engine::ObjectRef>& buttons, int count, int lock_child,
                        const engine::Component& owner);

}  // namespace menus
