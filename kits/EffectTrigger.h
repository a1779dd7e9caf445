#pragma once
// Effect package trigger: shows its effect object (an aura, sparks) when triggered.
#include "engine/registry.h"

class EffectTrigger : public engine::Component {
public:
    engine::ObjectRef effect;

    void Trigger();

    static void reflect(engine::TypeBuilder<EffectTrigger>& t) {
        t.field("effect", &EffectTrigger::effect).op("Trigger", &EffectTrigger::Trigger);
    }
};
