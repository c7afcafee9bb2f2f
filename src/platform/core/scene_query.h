// Questions about the object tree that hit tests share: which of two objects
// is drawn on top, and where an object's rectangle lies in the world.
#pragma once

#include <span>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace keyrain::platform {

// True when `a` comes before `b` in depth-first tree order (roots in creation
// order, a parent before its children, children in order), i.e. `b` is drawn
// over `a`. An object is never before itself.
bool DrawnBefore(const GameObject& a, const GameObject& b);

// Of the components `accept` takes, the one drawn on top; of several on one
// object, the one listed last. Null when it takes none.
template <class C, class Accept>
C* Topmost(std::span<C* const> candidates, Accept accept) {
    C* best = nullptr;
    for (C* c : candidates) {
        if (!accept(*c)) continue;
        if (!best || !DrawnBefore(c->gameObject(), best->gameObject())) best = c;
    }
    return best;
}

// A rectangle given in the transform's own space, placed in the world by its
// position and lossy scale (a negative scale mirrors, the result stays a
// proper rectangle).
Rect WorldRect(const Transform& t, Rect local);
Rect WorldRect(const Transform::Pose& pose, Rect local);

}  // namespace keyrain::platform
