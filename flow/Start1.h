#pragma once
// Places a copy of an environment template where it stands.
#include "engine/object.h"
#include "engine/registry.h"

class Start1 : public engine::Component {
public:
    engine::Template Envirement;

    void awake() override;

    static void reflect(engine::TypeBuilder<Start1>& t) { t.field("Envirement", &Start1::Envirement); }
};
