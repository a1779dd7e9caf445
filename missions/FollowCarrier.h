#pragma once
// A person (or a grip point) held by a carrier, such as the hero's arms: every frame it stands
// at `offset` in the carrier's own axes and turns as the carrier does. A content piece of the
// rescue scenes, since the hero comes from a shared template that cannot be given children.
#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/registry.h"

class FollowCarrier : public engine::Component {
public:
    engine::ObjectRef carrier;
    glm::vec3 offset{0.0f};

    void on_enable() override { follow(); }
    void late_update() override { follow(); }

    static void reflect(engine::TypeBuilder<FollowCarrier>& t) {
        t.field("carrier", &FollowCarrier::carrier).field("offset", &FollowCarrier::offset);
    }

private:
    void follow();
};
