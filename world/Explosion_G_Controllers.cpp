/*
 * Plays an explosion's sound through the main camera's audio source and spawns its particle effect
 * at the exploding object; a car also gets an impulse. The steps are independent: a missing audio
 * source, template or body logs a warning and the others still run.
 */
#include "world/Explosion_G_Controllers.h"

#include <string>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/physics.h"

void Explosion_G_Controllers::onExplosiongenome(engine::GameObject* genome) {
    if (!genome) return;
    play_on_main_camera(explosion);
    spawn_effect(0, genome->transform().position());
}

void Explosion_G_Controllers::onExplosionCar(engine::GameObject* player, engine::GameObject* car) {
    if (!player || !car) return;
    play_on_main_camera(explosioncar);
    spawn_effect(1, car->transform().position());
    // An impulse acts at once, whatever the step length: 20000 on a body of mass 1000 adds a speed
    // of 20.
    if (auto* body = car->get_component<engine::Rigidbody>())
        body->add_force(player->transform().forward() * car_kick_impulse, engine::ForceMode::Impulse);
    else
        engine::log::warn_once("Explosion_G_Controllers: kicked car " + car->path() + " has no Rigidbody");
}

void Explosion_G_Controllers::play_on_main_camera(const std::shared_ptr<engine::AudioClip>& clip) {
    engine::GameObject* camera = engine::find_with_tag("MainCamera");
    auto* source = camera ? camera->get_component<engine::AudioSource>() : nullptr;
    if (!source) {
        engine::log::warn_once("Explosion_G_Controllers: no \"MainCamera\" object with an AudioSource to play on");
        return;
    }
    source->play_one_shot(clip, sound_volume);
}

void Explosion_G_Controllers::spawn_effect(size_t index, const glm::vec3& position) {
    // The size test comes first, so a short list is not indexed past its end.
    if (index >= explosionparticles.size() || !explosionparticles[index].valid()) {
        engine::log::warn_once(*this, "explosionparticles[" + std::to_string(index) + "] is not set");
        return;
    }
    // glm::quat takes w first, so this is the identity rotation.
    engine::instantiate(explosionparticles[index], position, glm::quat(1, 0, 0, 0));
}

BRAWL_COMPONENT(Explosion_G_Controllers)
