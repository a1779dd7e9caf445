#pragma once
// Makes `target` a root of the scene, keeping its world pose, before the first frame. The
// level frame places the hero inside its "Level" object, while melee fighters tell the hero and
// their opponents apart by the tag of the root of what their blows and reach probes meet: the
// hero has to be a root of his own for them to see him.
#include "engine/object.h"
#include "engine/registry.h"

class DetachToSceneRoot : public engine::Component {
public:
    engine::ObjectRef target;

    void start() override;

    static void reflect(engine::TypeBuilder<DetachToSceneRoot>& t) { t.field("target", &DetachToSceneRoot::target); }
};
