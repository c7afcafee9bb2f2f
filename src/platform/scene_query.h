// Questions about the object tree that hit tests share: which of two objects
// is drawn on top, and where an object's rectangle lies in the world.
#pragma once

#include "platform/math.h"
#include "platform/object.h"

namespace keyrain::platform {

// True when `a` comes before `b` in depth-first tree order (roots in creation
// order, a parent before its children, children in order), i.e. `b` is drawn
// over `a`. An object is never before itself.
bool DrawnBefore(const GameObject& a, const GameObject& b);

// A rectangle given in the transform's own space, placed in the world by its
// position and lossy scale (a negative scale mirrors, the result stays a
// proper rectangle).
Rect WorldRect(const Transform& t, Rect local);

}  // namespace keyrain::platform
