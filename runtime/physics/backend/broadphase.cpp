#include "runtime/physics/backend/broadphase.h"

namespace engine::backend::physics {
namespace {

// The stage lists as Bullet links them: a new entry goes to the head.
void unlink(btDbvtProxy* p, btDbvtProxy*& list) {
    if (p->links[0]) p->links[0]->links[1] = p->links[1];
    else list = p->links[1];
    if (p->links[1]) p->links[1]->links[0] = p->links[0];
}

void link_at_head(btDbvtProxy* p, btDbvtProxy*& list) {
    p->links[0] = nullptr;
    p->links[1] = list;
    if (list) list->links[0] = p;
    list = p;
}

}  // namespace

void Broadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabb_min, const btVector3& aabb_max,
                         btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    // A proxy in the fixed tree moves back to the dynamic one whatever its box; a changed box
    // may move leaves and find pairs. Bullet does both.
    if (proxy->stage == STAGECOUNT || !same_corner(aabb_min, proxy->m_aabbMin) || !same_corner(aabb_max, proxy->m_aabbMax))
        return btDbvtBroadphase::setAabb(absproxy, aabb_min, aabb_max, dispatcher);
    // The leaf's volume holds the box it was last given, so Bullet's call would find it moving
    // within its leaf and leave the tree alone.
    ++m_updates_call;
    unlink(proxy, m_stageRoots[proxy->stage]);
    proxy->stage = m_stageCurrent;
    link_at_head(proxy, m_stageRoots[m_stageCurrent]);
}

}  // namespace engine::backend::physics
