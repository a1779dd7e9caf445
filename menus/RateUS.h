#pragma once
// Wires the button on its own object to the game's rating page (through the ads facade).
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"

class RateUS : public engine::Component {
public:
    void start() override;
    static void reflect(engine::TypeBuilder<RateUS>&) {}

private:
    engine::Ref<engine::Button> RateUSButton;
};
