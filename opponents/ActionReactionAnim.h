#pragma once
// A sparring figure: plays the six fighter attacks on `player`, turned towards its target,
// with no hit detection, damage or reaction. The buttons act in any animation state.
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"

class ActionReactionAnim : public engine::Component {
public:
    engine::ObjectRef player;
    std::vector<engine::ObjectRef> enemy;  // only the last one is faced

    void PunchButton1() { attack(1); }
    void PunchButton2() { attack(2); }
    void PunchButton3() { attack(3); }
    void KickButton1() { attack(4); }
    void KickButton2() { attack(5); }
    void KickButton3() { attack(6); }
    void LookAtEnemy();
    void ResetHitNumber();

    static void reflect(engine::TypeBuilder<ActionReactionAnim>& t) {
        t.field("player", &ActionReactionAnim::player)
            .field("enemy", &ActionReactionAnim::enemy)
            .op("PunchButton1", &ActionReactionAnim::PunchButton1)
            .op("PunchButton2", &ActionReactionAnim::PunchButton2)
            .op("PunchButton3", &ActionReactionAnim::PunchButton3)
            .op("KickButton1", &ActionReactionAnim::KickButton1)
            .op("KickButton2", &ActionReactionAnim::KickButton2)
            .op("KickButton3", &ActionReactionAnim::KickButton3)
            .op("LookAtEnemy", &ActionReactionAnim::LookAtEnemy)
            .op("ResetHitNumber", &ActionReactionAnim::ResetHitNumber);
    }

private:
    void attack(int number);
};
