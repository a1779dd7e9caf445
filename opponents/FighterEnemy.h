#pragma once
// The melee enemy. The hero's blows lower its health fraction and show its bar.
#include "engine/object.h"
#include "engine/ui.h"

class FighterEnemy : public engine::Component {
public:
    engine::Ref<engine::Image> enemyHealth;  // health bar; its parent is the bar's container
    float enemyHealthAmount = 1.0f;          // 1 full, dead at 0 or below
    float hideEnemyHealthAmount = 0.0f;      // keeps the bar shown while above 0
};
