#include "opponents/ShooterHealth.h"

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "flow/game_events.h"
#include "kits/Projectile.h"
#include "opponents/EnemyShoot.h"
#include "opponents/ShooterControler.h"

namespace {
constexpr float hit_range = 15.0f;  // hits from farther away do nothing
constexpr float per_hit = 0.2f;
// Five hits of 0.2 leave a float bar a hair above 0; that is an empty bar.
constexpr float empty_below = 1e-4f;
}  // namespace

void ShooterHealth::on_collision_enter(const engine::Collision& collision) { Projectile::notice(*this, collision); }

void ShooterHealth::on_trigger_enter(engine::Collider& other) { Projectile::notice(*this, other); }

bool ShooterHealth::take_blow(const Blow& blow) {
    if (blow.kind == Blow::Kind::Blast) return hurt();
    const bool struck = blow.kind == Blow::Kind::Contact || blow.kind == Blow::Kind::Volume;
    return struck && blow.source && blow.source->compare_tag("Hit") && hurt();
}

void ShooterHealth::EnemyHealth() { hurt(); }

bool ShooterHealth::hurt() {
    if (removed_) return false;
    auto* bar = HealthBar ? HealthBar->get_component<engine::Image>() : nullptr;
    if (!Target || !bar) {
        engine::log::warn_once("armed enemy " + game_object().path() + " needs a Target and a HealthBar with an Image");
        return false;
    }
    if (glm::distance(transform().position(), Target->transform().position()) >= hit_range) return false;
    if (auto* source = game_object().get_component<engine::AudioSource>()) source->play();

    auto* officer = game_object().get_component<ShooterControler>();
    auto* shooter = game_object().get_component<EnemyShoot>();
    if (officer && flow::game_events::hero_is_giant()) bar->set_fill_amount(0.0f);
    invoke("offhealth", 2.0f);
    float left = bar->fill_amount() - per_hit;
    if (left < empty_below) left = 0.0f;
    bar->set_fill_amount(left);

    if (bar->fill_amount() > 0.0f) {
        if (shooter) shooter->onHit();
        else if (officer) officer->onHit();
    } else {
        if (shooter) shooter->Die();
        else if (officer) officer->Die();
        removed_ = true;
        engine::destroy(this);
    }
    play_random_clip();
    return true;
}

// Silences the hit sound if it is still playing and hides the bar's whole container, not just the
// bar.
void ShooterHealth::offhealth() {
    if (auto* source = game_object().get_component<engine::AudioSource>()) source->stop();
    if (engine::GameObject* container = HealthBar ? HealthBar->parent() : nullptr) container->set_active(false);
}

void ShooterHealth::play_random_clip() const {
    if (clips.empty()) return;
    // The upper bound has to be exclusive for this index to stay inside the list: 3 clips need 0,
    // 1 or 2.
    const auto& clip = clips[static_cast<size_t>(engine::random::range(0, static_cast<int>(clips.size())))];
    if (!clip) return;
    engine::GameObject* camera = engine::find_with_tag("MainCamera");
    // Playing at the camera keeps the clip equally loud however far away the enemy is; without a
    // camera it sounds from the enemy.
    engine::audio::play_clip_at_point(clip, camera ? camera->transform().position() : transform().position(), 1.0f);
}

BRAWL_COMPONENT(ShooterHealth)
