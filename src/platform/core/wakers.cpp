/*
 * Wakes listed components, following a component pointer only after its object's handle still
 * resolves.
 */
#include "platform/core/wakers.h"

#include "platform/core/world.h"

namespace keyrain::platform {

bool Wakers::Alive(const Entry& e) const {
    return e.world->Resolve(e.object) != nullptr;
}

void Wakers::Add(Component& c) {
    const ObjectHandle h = c.gameObject().handle();
    // The handle is compared too, as a new component may reuse a freed one's address.
    for (const Entry& e : entries_)
        if (e.component == &c && e.object == h) return;
    std::erase_if(entries_, [this](const Entry& e) { return !Alive(e); });
    entries_.push_back({&c.world(), h, &c});
}

void Wakers::WakeAll() const {
    for (const Entry& e : entries_)
        if (Alive(e)) e.component->Wake();
}

}  // namespace keyrain::platform
