#pragma once
// The scene's explosion effects controller, on the object tagged "GameController": sounds and
// particle effects of exploding props and cars, and the kick that throws a car away.
#include <memory>
#include <vector>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"

class Explosion_G_Controllers : public engine::Component {
public:
    static constexpr float car_kick_impulse = 20000.0f;
    static constexpr float sound_volume = 0.4f;

    std::vector<engine::Template> explosionparticles;  // [0] prop explosion, [1] car explosion
    std::shared_ptr<engine::AudioClip> explosion;
    std::shared_ptr<engine::AudioClip> explosioncar;

    void onExplosiongenome(engine::GameObject* genome);
    // Sound and effect at the car, and an impulse along the player's forward axis on its body.
    void onExplosionCar(engine::GameObject* player, engine::GameObject* car);

    static void reflect(engine::TypeBuilder<Explosion_G_Controllers>& t) {
        t.field("explosionparticles", &Explosion_G_Controllers::explosionparticles)
            .field("explosion", &Explosion_G_Controllers::explosion)
            .field("explosioncar", &Explosion_G_Controllers::explosioncar)
            .op("onExplosiongenome", &Explosion_G_Controllers::onExplosiongenome);
    }

private:
    void play_on_main_camera(const std::shared_ptr<engine::AudioClip>& clip);
    void spawn_effect(size_t index, const glm::vec3& position);
};
