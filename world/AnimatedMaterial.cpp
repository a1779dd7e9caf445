/*
 * Each update derives the cell from the game clock alone and writes its offset and scale to the
 * material, so no frame counter is kept.
 */
#include "world/AnimatedMaterial.h"

#include <cmath>

#include "engine/log.h"
#include "engine/time.h"

void AnimatedMaterial::update() { SetSpriteAnimation(colCount, rowCount, rowNumber, colNumber, totalCells, fps); }

void AnimatedMaterial::SetSpriteAnimation(int cols, int rows, int row, int col, int cells, int cellsPerSecond) {
    if (!MaterialToAnimate) return;
    if (cols <= 0 || rows <= 0 || cells <= 0) {
        engine::log::warn_once(*this, "colCount, rowCount and totalCells must be positive");
        return;
    }
    const double frames = std::trunc(engine::time::game_time() * cellsPerSecond);
    const int index = static_cast<int>(std::fmod(frames, static_cast<double>(cells)));
    const glm::vec2 size(1.0f / static_cast<float>(cols), 1.0f / static_cast<float>(rows));
    const int u = index % cols;
    const int v = index / cols;
    // Rows count down from the top while texture v runs upwards, hence 1 - size.y. On a 4 x 4
    // sheet starting at row 0, column 0, index 5 gives u = 1, v = 1 and offset (0.25, 0.5).
    const glm::vec2 offset((static_cast<float>(u + col)) * size.x, (1.0f - size.y) - static_cast<float>(v + row) * size.y);
    MaterialToAnimate->set_texture_offset("_MainTex", offset);
    MaterialToAnimate->texture_scales["_MainTex"] = size;
}

BRAWL_COMPONENT(AnimatedMaterial)
