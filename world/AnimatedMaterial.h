#pragma once
// Plays a sprite sheet by scrolling the main texture of a material, cell by cell on the game
// clock. The material itself changes, so every renderer sharing it shows the same cell.
#include <memory>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"

class AnimatedMaterial : public engine::Component {
public:
    std::shared_ptr<engine::Material> MaterialToAnimate;
    int colCount = 4;
    int rowCount = 4;
    int rowNumber = 0;   // row of the first cell
    int colNumber = 0;   // column of the first cell
    int totalCells = 4;  // cells in the animation
    int fps = 10;        // cells per second

    void update() override;
    void SetSpriteAnimation(int colCount, int rowCount, int rowNumber, int colNumber, int totalCells, int fps);

    static void reflect(engine::TypeBuilder<AnimatedMaterial>& t) {
        t.field("MaterialToAnimate", &AnimatedMaterial::MaterialToAnimate)
            .field("colCount", &AnimatedMaterial::colCount)
            .field("rowCount", &AnimatedMaterial::rowCount)
            .field("rowNumber", &AnimatedMaterial::rowNumber)
            .field("colNumber", &AnimatedMaterial::colNumber)
            .field("totalCells", &AnimatedMaterial::totalCells)
            .field("fps", &AnimatedMaterial::fps);
    }
};
