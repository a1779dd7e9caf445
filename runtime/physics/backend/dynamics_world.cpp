#include "runtime/physics/backend/dynamics_world.h"

#include <cstring>

#include "runtime/physics/backend/broadphase.h"

namespace engine::backend::physics {
namespace {

template <class T>
bool same_bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

bool DynamicsWorld::unchanged(const Bounds& b, const btCollisionObject& o) const {
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (b.object != &o || b.proxy != proxy || b.shape != o.getCollisionShape() || b.flags != o.getCollisionFlags() ||
        b.threshold != gContactBreakingThreshold)
        return false;
    if (!same_bits(b.pose.getOrigin(), o.getWorldTransform().getOrigin()) ||
        !same_bits(b.pose.getBasis(), o.getWorldTransform().getBasis()))
        return false;
    // Bullet's box of a moving dynamic body also covers its interpolated pose.
    const bool swept = getDispatchInfo().m_useContinuous && o.getInternalType() == btCollisionObject::CO_RIGID_BODY &&
                       !o.isStaticOrKinematicObject();
    if (swept && !same_bits(b.interpolated, o.getInterpolationWorldTransform())) return false;
    // A shape or proxy made where a freed one was would match above; a new proxy is given its
    // box without Bullet's contact margin, so it never matches here.
    return same_corner(b.min, proxy->m_aabbMin) && same_corner(b.max, proxy->m_aabbMax);
}

void DynamicsWorld::remember(Bounds& b, const btCollisionObject& o) const {
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    b.object = &o;
    b.proxy = proxy;
    b.shape = o.getCollisionShape();
    b.flags = o.getCollisionFlags();
    b.threshold = gContactBreakingThreshold;
    b.pose = o.getWorldTransform();
    b.interpolated = o.getInterpolationWorldTransform();
    b.min = proxy->m_aabbMin;
    b.max = proxy->m_aabbMax;
}

// Bullet's updateAabbs, object for object; an unchanged box goes to the broadphase as it is.
void DynamicsWorld::updateAabbs() {
    bounds_.resize(static_cast<size_t>(m_collisionObjects.size()));
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        Bounds& b = bounds_[static_cast<size_t>(i)];
        if (unchanged(b, *o)) {
            m_broadphasePairCache->setAabb(o->getBroadphaseHandle(), b.min, b.max, m_dispatcher1);
            continue;
        }
        updateSingleAabb(o);
        // A box too large for a moving object takes it out of the simulation instead.
        if (o->getActivationState() == DISABLE_SIMULATION || o->getCollisionShape()->isCompound()) b.object = nullptr;
        else remember(b, *o);
    }
}

}  // namespace engine::backend::physics
