#pragma once
// Tints one material of a wrecked car body towards a burnt colour, in bursts, once the scene
// calls Set_Destroyed_Color.
#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"

class Change_Color : public engine::Component {
public:
    static constexpr float fade_rate = 0.125f;

    int materialIndex = 0;  // in the object's own renderer
    engine::Color DestroyedColor{0, 0, 0, 1};
    bool isDestroy = false;

    void Set_Destroyed_Color() { isDestroy = true; }
    void update() override;

    static void reflect(engine::TypeBuilder<Change_Color>& t) {
        t.field("materialIndex", &Change_Color::materialIndex)
            .field("DestroyedColor", &Change_Color::DestroyedColor)
            .field("isDestroy", &Change_Color::isDestroy)
            .op("Set_Destroyed_Color", &Change_Color::Set_Destroyed_Color);
    }

private:
    bool own_copy_ = false;  // the renderer's material was replaced by this object's own copy
};
