// The components to wake when something they sleep for happens (a press or
// a release, for the input system). Each is kept while its object lives: one
// whose object is gone is left alone, and makes room for the next added. The
// owner must not outlive the components' world (a world system, say).
#pragma once

#include <vector>

#include "platform/core/object.h"

namespace keyrain::platform {

class Wakers {
public:
    // Adds `c` once (again: nothing changes).
    void Add(Component& c);
    void WakeAll() const;
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        World* world;
        ObjectHandle object;  // the component lives while it does
        Component* component;
    };
    bool Alive(const Entry& e) const;
    std::vector<Entry> entries_;
};

}  // namespace keyrain::platform
