/*
 * Repairs a stored unlock count and opens that many leading buttons, reporting gaps in the scene's
 * list through flow::check_set.
 */
#include "menus/unlock_list.h"

#include <string>

#include "engine/prefs.h"
#include "engine/ui.h"
#include "flow/scene_refs.h"

namespace menus {

// With upper 5, a stored 0 becomes 1 and a stored 9 becomes 5. The second test reads the store
// again, so it sees the first repair.
int clamp_stored_count(std::string_view key, int upper) {
    if (engine::prefs::get_int(key) <= 0) engine::prefs::set_int(key, 1);
    if (engine::prefs::get_int(key) >= upper) engine::prefs::set_int(key, upper);
    return engine::prefs::get_int(key);
}

void open_first_buttons(const std::vector<engine::ObjectRef>& buttons, int count, int lock_child,
                        const engine::Component& owner) {
    for (int i = 0; i < count; ++i) {
        const std::string entry = "levelsContent[" + std::to_string(i) + "]";
        // A missing entry ends the pass; a missing button component or lock skips only that step.
        if (!flow::check_set(i < static_cast<int>(buttons.size()) && buttons[i], owner, entry)) return;
        engine::GameObject& button = *buttons[i];
        if (auto* b = button.get_component<engine::Button>(); flow::check_set(b != nullptr, owner, entry + " button"))
            b->interactable = true;
        if (engine::Transform* lock = button.transform().child(lock_child);
            flow::check_set(lock != nullptr, owner, entry + " lock overlay (child " + std::to_string(lock_child) + ")"))
            lock->game_object().set_active(false);
    }
}

}  // namespace menus
