/*
 * Maps the current mission to one of three texture variants in `awake` and puts that variant's
 * textures on the shared materials. Nothing runs after that, so the mission index must be set
 * before this component wakes.
 */
#include "flow/Timer.h"

#include "engine/log.h"
#include "flow/GlobalScripts.h"

namespace {

const char* const detail_map = "_DetailAlbedoMap";

void dress(engine::Material* m, const std::shared_ptr<engine::Texture>& texture, bool with_detail) {
    if (!m) return;
    m->set_main_texture(texture);
    if (with_detail) m->set_texture(detail_map, texture);
}

}  // namespace

int Timer::variant_of(int mission_index) {
    switch (mission_index) {
        case 0: case 4: case 5: case 9: return 0;
        case 1: case 3: case 6: case 8: return 1;
        case 2: case 7: return 2;
        default: return -1;
    }
}

void Timer::awake() {
    for (auto* m : {floor.get(), building.get(), wall1.get(), wall2.get()})
        if (m) m->enable_keyword(detail_map);
    const int v = variant_of(GlobalScripts::CurrLevelIndex);
    // Must precede the cast: -1 as a size_t would be a huge index.
    if (v < 0) return;
    const auto n = static_cast<size_t>(v);
    // All three lists are checked before any material changes, so a short list cannot leave a mix
    // of variants. Mission 7 uses variant 2 and needs three entries in each.
    if (grounds.size() <= n || floors.size() <= n || buildings.size() <= n) {
        engine::log::warn_once(*this, "no texture for variant " + std::to_string(v));
        return;
    }
    dress(Ground.get(), grounds[n], false);
    dress(floor.get(), floors[n], true);
    for (auto* m : {building.get(), wall1.get(), wall2.get()}) dress(m, buildings[n], true);
}

BRAWL_COMPONENT(Timer)
