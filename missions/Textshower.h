#pragma once
// A hint object: every touch by the hero shows its text in the tracker's hint panel.
#include <string>

#include "engine/object.h"
#include "engine/registry.h"

class Textshower : public engine::Component {
public:
    std::string Text;

    void on_collision_enter(const engine::Collision& collision) override;

    static void reflect(engine::TypeBuilder<Textshower>& t) { t.field("Text", &Textshower::Text); }
};
