#pragma once
// A timed area explosion: damages everything in a sphere, swaps the fixed parts of traffic cars
// (tag "Trafficcarparts", kinematic) for loose copies that fly off, and pushes bodies away from
// its centre, hardest at the centre and not at all at the rim.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"

enum class forceDirections : int { Forward = 0, Up = 1, Forward_Up = 2 };

class MyExplosion : public engine::Component {
public:
    static constexpr int hit_points_damage = 25;
    static constexpr float torque = 200.0f;
    static constexpr float debris_lifetime = 5.0f;

    glm::vec3 CenterOffset{0.0f};
    float ExplosionDelay = 0.0f;
    float Radius = 5.0f;
    // Names of the layers whose colliders are found (the scene writes them by name).
    std::vector<std::string> DetectLayer;
    float pushForce = 0.0f;
    forceDirections forceDirection = forceDirections::Forward;

    void start() override;
    // Detonates once, then destroys its own object.
    void Exlode();

    static void reflect(engine::TypeBuilder<MyExplosion>& t) {
        t.field("CenterOffset", &MyExplosion::CenterOffset)
            .field("ExplosionDelay", &MyExplosion::ExplosionDelay)
            .field("Radius", &MyExplosion::Radius)
            .field("DetectLayer", &MyExplosion::DetectLayer)
            .field("pushForce", &MyExplosion::pushForce)
            .field("forceDirection", &MyExplosion::forceDirection, {"Forward", "Up", "Forward_Up"})
            .op("Exlode", &MyExplosion::Exlode);
    }

private:
    bool detonated_ = false;
    engine::physics::LayerMask detect_mask() const;
    // Every victim on the object takes the blast in its own measure.
    void damage(engine::GameObject& hit) const;
    // The push of the current direction with fall-off f, then the torque about the hit's forward
    // axis; false (nothing applied) when forceDirection is none of the three.
    bool push(engine::Rigidbody& body, float falloff, const glm::vec3& hit_forward) const;
    void swap_car_part(engine::GameObject& part, float falloff) const;
};
