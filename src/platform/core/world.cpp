#include "platform/core/world.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "platform/core/misuse.h"
#include "platform/core/prefetch.h"
#include "platform/core/static_state.h"

namespace keyrain::platform {

namespace {
constexpr std::size_t kUpdatesAhead = 4;
}  // namespace

World::World() {
    updatables_.reserve(256);
    live_.reserve(256);
    pendingDestroy_.reserve(32);
}

World::~World() {
    Clear();
    // The game's static flags and lists go back to their launch values with
    // the world they belonged to.
    ResetStaticState();
}

ObjectHandle World::AllocateSlot(GameObject* object) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].object = object;
    ++liveObjects_;
    return {index, slots_[index].generation};
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, {}, std::move(name)));
    GameObject& ref = *owned;
    ref.handle_ = AllocateSlot(&ref);
    if (parent) {
        if (&parent->world() != this)
            Misuse("World::CreateObject(\"" + ref.name() + "\"): the parent \"" + parent->name() +
                   "\" belongs to another world");
        ref.parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        roots_.push_back(std::move(owned));
    }
    return ref;
}

void World::Reparent(GameObject& child, GameObject* newParent) {
    auto& from = child.parent_ ? child.parent_->children_ : roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &child; });
    assert(it != from.end());
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    child.parent_ = newParent;
    child.transform_.Moved();
    ActivityChanged();
    (newParent ? newParent->children_ : roots_).push_back(std::move(owned));
}

GameObject* World::Resolve(ObjectHandle h) const {
    if (!h || h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}

GameObject* World::FindRoot(std::string_view name) const {
    for (auto& r : roots_)
        if (r->name() == name) return r.get();
    return nullptr;
}

void World::RegisterComponent(Component& c) {
    if (!c.wantsUpdate()) return;
    c.updateSlot_ = static_cast<std::uint32_t>(updatables_.size());
    updatables_.push_back(&c);
    ActivityChanged();
}

void World::Destroy(GameObject& object) {
    if (object.destroying_) return;
    // Mark the whole subtree so nothing under it updates or resumes this frame.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroying_ = true;
        for (auto& c : o->children_)
            stack.push_back(c.get());
    }
    pendingDestroy_.push_back(&object);
    ActivityChanged();
}

void World::UnregisterObject(GameObject& object) {
    for (auto& c : object.children_)
        UnregisterObject(*c);
    for (auto& c : object.components_)
        c->OnDestroy();
    const ObjectHandle h = object.handle_;
    routines_.StopAllOf(h);
    delayedCalls_.CancelAllOf(h);
    for (auto& e : systems_)
        if (e.system) e.system->OnObjectFreed(h);
    for (auto& c : object.components_) {
        auto it = std::find(updatables_.begin(), updatables_.end(), c.get());
        if (it != updatables_.end()) {
            *it = nullptr;
            updatablesHaveHoles_ = true;
        }
    }
    Slot& slot = slots_[h.index];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;  // zero means "no object"
    freeSlots_.push_back(h.index);
    --liveObjects_;
}

void World::FreeDestroyed() {
    // A destroy requested by OnDestroy of another object lands in the next pass.
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        for (GameObject* o : batch) {
            // Skip objects already freed as part of an ancestor in this batch.
            bool ancestorPending = false;
            for (GameObject* p = o->parent_; p; p = p->parent_)
                if (std::find(batch.begin(), batch.end(), p) != batch.end()) ancestorPending = true;
            if (ancestorPending) continue;
            UnregisterObject(*o);
            auto& owner = o->parent_ ? o->parent_->children_ : roots_;
            auto it =
                std::find_if(owner.begin(), owner.end(), [&](auto& p) { return p.get() == o; });
            assert(it != owner.end());
            owner.erase(it);  // frees the object, its children and components
        }
    }
    if (updatablesHaveHoles_) {
        std::erase(updatables_, nullptr);
        for (std::size_t i = 0; i < updatables_.size(); ++i)
            updatables_[i]->updateSlot_ = static_cast<std::uint32_t>(i);
        updatablesHaveHoles_ = false;
        ActivityChanged();
    }
}

void World::Clear() {
    for (auto& r : roots_)
        Destroy(*r);
    FreeDestroyed();
    if (!roots_.empty())
        Misuse("World::Clear: \"" + roots_.front()->name() +
               "\" was made while the world was being cleared (by an OnDestroy?)");
    updatables_.clear();
    ActivityChanged();
}

void World::UpdateOne(Component* c, std::size_t i, float dt) {
    if (c->asleep_) return;  // sent to sleep since the list was made
    if (!c->started_) {
        c->started_ = true;
        c->Start();
        if (!updatables_[i] || c->object_->destroying_) return;
    }
    c->Update(dt);
    if (!c->everyFrame_) liveHasIdle_ = true;  // nothing to call from now on
}

void World::UpdateChecked(std::size_t from, std::size_t to, float dt) {
    for (std::size_t i = from; i < to; ++i) {
        Component* c = updatables_[i];
        if (c && c->enabled_ && !c->asleep_ && !c->object_->destroying_ &&
            c->object_->activeInHierarchy())
            UpdateOne(c, i, dt);
    }
}

void World::RunUpdates(float dt) {
    // Components added during this pass start next frame, as they were created
    // after the frame's update order was fixed.
    const std::size_t n = updatables_.size();
    if (!LiveListHolds()) {
        live_.clear();
        live_.reserve(n);  // so a component woken into it later never allocates
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = updatables_[i];
            if (c && c->everyFrame_ && c->enabled_ && !c->asleep_ && !c->object_->destroying_ &&
                c->object_->activeInHierarchy())
                live_.push_back({c, static_cast<std::uint32_t>(i)});
        }
        liveAt_ = changeCount_;
        liveHasIdle_ = false;
    }
    // While nothing changes, the live list is exact; once an update changes
    // what is live, the rest of the pass checks each updatable as it comes,
    // as if there were no list.
    std::size_t next = 0;  // the first updatable not yet gone past
    updating_ = true;
    // By place, not by iterator: a component woken during the pass is put into the list.
    for (passAt_ = 0; passAt_ < live_.size(); ++passAt_) {
        if (!LiveListHolds()) break;
        // Components are cold at the start of a frame: the ones a few places
        // on are asked for now, so their memory comes while these run.
        if (passAt_ + kUpdatesAhead < live_.size())
            Prefetch(live_[passAt_ + kUpdatesAhead].component, 2);
        const LiveUpdate u = live_[passAt_];
        UpdateOne(u.component, u.index, dt);
        next = u.index + 1;
    }
    updating_ = false;
    if (!LiveListHolds()) UpdateChecked(next, n, dt);
    if (liveHasIdle_) {
        // The list still holds but for those: they leave it as it stands.
        if (LiveListHolds())
            std::erase_if(live_, [](const LiveUpdate& u) {
                return u.component->asleep_ || !u.component->everyFrame_;
            });
        liveHasIdle_ = false;
    }
}

void World::JoinedUpdates(Component& c) {
    // A list made again before its next use takes it in by itself.
    if (!LiveListHolds()) return;
    const std::uint32_t slot = c.updateSlot_;
    if (slot >= updatables_.size() || updatables_[slot] != &c) return;  // never updates
    const auto at =
        std::lower_bound(live_.begin(), live_.end(), slot,
                         [](const LiveUpdate& u, std::uint32_t s) { return u.index < s; });
    if (at != live_.end() && at->component == &c) return;  // listed still, since it slept
    if (!c.everyFrame_ || !c.enabled_ || c.object_->destroying_ || !c.object_->activeInHierarchy())
        return;
    // One that comes before the pass's place waits for the next frame, as the pass is past it.
    if (updating_ && static_cast<std::size_t>(at - live_.begin()) <= passAt_) ++passAt_;
    live_.insert(at, {&c, slot});
}

void World::AddSystem(std::unique_ptr<WorldSystem> s, const void* typeKey, std::string_view name) {
    SystemEntry& entry = systems_[static_cast<std::size_t>(s->stage())];
    if (entry.system)
        Misuse("World: " + std::string(name) + " runs at the stage " + std::string(entry.name) +
               " already has; every stage has one system, so the frame's order is fixed");
    entry = {typeKey, name, std::move(s)};
}

void World::RunStage(FrameStage stage, float dt) {
    if (WorldSystem* s = systems_[static_cast<std::size_t>(stage)].system.get())
        s->OnFrame(*this, dt);
}

std::string_view StepPartName(StepPart part) {
#define KEYRAIN_FRAME_NAME(part, name) name,
    static constexpr std::array<std::string_view, kStepParts> kNames{
        KEYRAIN_FRAME_PARTS(KEYRAIN_FRAME_NAME, KEYRAIN_FRAME_NAME)};
#undef KEYRAIN_FRAME_NAME
    return kNames[static_cast<std::size_t>(part)];
}

void World::RunOwnPart(StepPart part, float dt) {
    switch (part) {
        case StepPart::Updates:
            RunUpdates(dt);
            break;
        case StepPart::Routines:
            routines_.Tick();
            break;
        case StepPart::DelayedCalls:
            delayedCalls_.Tick();
            break;
        case StepPart::Freeing:
            FreeDestroyed();
            break;
        default:
            break;  // a stage: its system runs it
    }
}

template <class Lap>
void World::StepParts(float dt, Lap&& lap) {
#define KEYRAIN_FRAME_STAGE(part, name) \
    RunStage(FrameStage::part, dt);     \
    lap(StepPart::part);
#define KEYRAIN_FRAME_OWN(part, name) \
    RunOwnPart(StepPart::part, dt);   \
    lap(StepPart::part);
    KEYRAIN_FRAME_PARTS(KEYRAIN_FRAME_STAGE, KEYRAIN_FRAME_OWN)
#undef KEYRAIN_FRAME_STAGE
#undef KEYRAIN_FRAME_OWN
}

void World::Step(float dt) {
    deltaTime_ = dt;
    time_ += dt;
    ++frameCount_;
    if (!timeSteps_) {
        StepParts(dt, [](StepPart) {});
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    StepParts(dt, [&](StepPart part) {
        const Clock::time_point now = Clock::now();
        stepSeconds_[static_cast<std::size_t>(part)] =
            std::chrono::duration<double>(now - last).count();
        last = now;
    });
}

void World::Render() {
    RunStage(FrameStage::Render, deltaTime_);
}

}  // namespace keyrain::platform
