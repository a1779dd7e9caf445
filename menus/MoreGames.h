#pragma once
// Wires the button on its own object to the maker's other games (through the ads facade).
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"

class MoreGames : public engine::Component {
public:
    void start() override;
    static void reflect(engine::TypeBuilder<MoreGames>&) {}

private:
    engine::Ref<engine::Button> MoreAppsButton;
};
