#include "opponents/TargetPod.h"

void TargetPod::update() {
    // Without a target the arrow keeps its direction.
    if (arrowTarget) transform().look_at(arrowTarget->transform());
}

BRAWL_COMPONENT(TargetPod)
