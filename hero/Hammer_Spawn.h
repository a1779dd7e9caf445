#pragma once
// Leaves a fresh copy of the hammer where its object was whenever that object is switched off.
#include "engine/object.h"
#include "engine/registry.h"

class Hammer_Spawn : public engine::Component {
public:
    engine::Template template_;  // "template" in the scene
    glm::vec3 Position{0.0f};

    void on_disable() override;

    static void reflect(engine::TypeBuilder<Hammer_Spawn>& t) {
        t.field("template", &Hammer_Spawn::template_).field("Position", &Hammer_Spawn::Position);
    }
};
