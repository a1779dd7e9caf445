#pragma once
// Marks an object that hurts what it touches: the hit points one hit takes and an optional
// effect shown where it struck.
#include "engine/object.h"
#include "engine/registry.h"

class damageGiver : public engine::Component {
public:
    int DamageToGive = 0;
    engine::Template HitFx;  // may be unset

    static void reflect(engine::TypeBuilder<damageGiver>& t) {
        t.field("DamageToGive", &damageGiver::DamageToGive).field("HitFx", &damageGiver::HitFx);
    }
};
