/*
 * Answers draw order and world bounds for hit tests. DrawnBefore lifts the deeper object to the
 * other's depth, climbs both until they share a parent, then compares sibling order. WorldRect
 * scales and offsets a local rectangle's edges.
 */
#include "platform/core/scene_query.h"

#include "platform/core/world.h"

namespace keyrain::platform {

namespace {

int Depth(const GameObject& o) {
    int d = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent())
        ++d;
    return d;
}

// Position among the object's siblings, or among the world's roots.
std::size_t OrderAmongSiblings(const GameObject& o) {
    if (o.parent()) return static_cast<std::size_t>(o.siblingIndex());
    const World& w = o.world();
    for (std::size_t i = 0; i < w.rootCount(); ++i)
        if (&w.root(i) == &o) return i;
    return w.rootCount();
}

}  // namespace

bool DrawnBefore(const GameObject& a, const GameObject& b) {
    if (&a == &b) return false;
    const int depthA = Depth(a);
    const int depthB = Depth(b);
    const GameObject* x = &a;
    const GameObject* y = &b;
    for (int d = depthA; d > depthB; --d)
        x = x->parent();
    for (int d = depthB; d > depthA; --d)
        y = y->parent();
    // One is an ancestor of the other: the ancestor is drawn first.
    if (x == y) return depthA < depthB;
    // Both are at the same depth, so they reach the roots together. Two roots have null parents,
    // which compare equal, and OrderAmongSiblings then ranks them by root index.
    while (x->parent() != y->parent()) {
        x = x->parent();
        y = y->parent();
    }
    return OrderAmongSiblings(*x) < OrderAmongSiblings(*y);
}

Rect WorldRect(const Transform& t, Rect local) {
    return WorldRect(t.worldPose(), local);
}

Rect WorldRect(const Transform::Pose& pose, Rect local) {
    const auto [p, s] = pose;
    const float x0 = p.x + local.x * s.x;
    const float x1 = p.x + local.xMax() * s.x;
    const float y0 = p.y + local.y * s.y;
    const float y1 = p.y + local.yMax() * s.y;
    // Sorting the edges handles negative scale: local x from 0 to 10, scale -2 and position 100
    // give edges 100 and 80, stored as x 80, width 20.
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

}  // namespace keyrain::platform
