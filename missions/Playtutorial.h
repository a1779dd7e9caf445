#pragma once
// A short demonstration: `player1` plays its animation, then is attached to `player`.
#include "engine/object.h"
#include "engine/registry.h"

class Playtutorial : public engine::Component {
public:
    engine::ObjectRef player;   // receives the other character
    engine::ObjectRef player1;  // plays "playanim" and is attached

    void start() override;
    void readytopick();
    void makechild();

    static void reflect(engine::TypeBuilder<Playtutorial>& t) {
        t.field("player", &Playtutorial::player)
            .field("player1", &Playtutorial::player1)
            .op("readytopick", &Playtutorial::readytopick)
            .op("makechild", &Playtutorial::makechild);
    }
};
