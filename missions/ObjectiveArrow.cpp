/*
 * Each frame looks up the tracker's current objective and aims the arrow at its first visible
 * object. Before the tracker has started, the target is left alone.
 */
#include "missions/ObjectiveArrow.h"

#include "engine/log.h"
#include "missions/ObjectiveHandler.h"

void ObjectiveArrow::start() {
    if (!arrow) engine::log::warn_once(*this, "no arrow set");
}

void ObjectiveArrow::update() {
    ObjectiveHandler* tracker = ObjectiveHandler::instance.get();
    if (!arrow || !tracker || !tracker->Started) return;
    const int level = tracker->currentLevel;
    if (level < 0 || level >= static_cast<int>(tracker->AllObjectives.size()) || !tracker->AllObjectives[level]) return;
    const auto& all = tracker->AllObjectives[level]->All;
    // Progress equals the list size once the last objective is done, so this bound is met in
    // normal play.
    if (tracker->Progress < 0 || tracker->Progress >= static_cast<int>(all.size()) || !all[tracker->Progress]) return;
    // Between objectives (nothing of the current one shown yet) the arrow keeps its last target.
    for (const auto& a : all[tracker->Progress]->AsociatedObjects) {
        // An object under a hidden parent counts as hidden too, and the search moves on.
        if (a && a->AObject && a->AObject->active_in_hierarchy()) {
            arrow->arrowTarget = a->AObject;
            return;
        }
    }
}

BRAWL_COMPONENT(ObjectiveArrow)
