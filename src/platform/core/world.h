// The world: every scene object, the frame loop and the systems it drives.
//
// One frame, in this order (Step):
//   1. time advances by the frame time;
//   2. input events of the frame are taken in (FrameStage::Input systems);
//   3. physics box events: trigger exits found from the overlaps before and
//      after the last frame's movement (FrameStage::Physics);
//   4. Start, then Update, of every component in creation order;
//   5. timed routines that are due resume;
//   6. delayed calls that are due run;
//   7. value animations advance; their callbacks run here (FrameStage::Tweens);
//   8. objects destroyed during the frame are freed, ending their routines,
//      delayed calls and animations;
// and then the application renders (FrameStage::Render systems are called by
// the app, not by Step, so a headless run can skip drawing).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/services.h"

namespace keyrain::platform {

enum class FrameStage { Input, Physics, Tweens, Render, Count };

// A subsystem driven by the frame loop at one stage. It is told about every
// object the world frees, so it can drop what it holds for it.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual FrameStage stage() const = 0;
    virtual void OnFrame(World& world, float dt) = 0;
    virtual void OnObjectFreed(ObjectHandle /*handle*/) {}
};

// How an object is built from a template: a function that creates it under a
// parent. Scene code defines templates; the world only calls them.
using ObjectTemplate = std::function<GameObject&(GameObject& parent)>;

class World {
public:
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // --- Objects -----------------------------------------------------------
    // A new object under `parent`, or a new root when parent is null.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject& Instantiate(const ObjectTemplate& tmpl, GameObject& parent) { return tmpl(parent); }
    // Marks the object and its children for destruction at the end of the frame.
    void Destroy(GameObject& object);
    // Frees everything now (tests and shutdown).
    void Clear();
    GameObject* Resolve(ObjectHandle h) const;
    std::size_t rootCount() const { return roots_.size(); }
    GameObject& root(std::size_t i) const { return *roots_.at(i); }
    GameObject* FindRoot(std::string_view name) const;
    std::size_t objectCount() const { return liveObjects_; }

    // --- Frame loop --------------------------------------------------------
    void Step(float dt);
    // Runs the FrameStage::Render systems (the app calls this after Step).
    void Render();
    double time() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    std::uint64_t frameCount() const { return frameCount_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int targetFrameRate() const { return targetFrameRate_; }

    // --- Systems -----------------------------------------------------------
    // The system of type S, created on first use (S needs a constructor taking World&).
    template <class S>
    S& system();
    template <class S>
    S* findSystem() const;

    // Device services for game code (set up by the app or a test).
    Services& services() { return services_; }
    const Services& services() const { return services_; }

    Routines& routines() { return routines_; }
    DelayedCalls& delayedCalls() { return delayedCalls_; }

private:
    friend class GameObject;
    struct Slot {
        GameObject* object = nullptr;
        std::uint32_t generation = 1;
    };
    ObjectHandle AllocateSlot(GameObject* object);
    void RegisterComponent(Component& c);
    void Reparent(GameObject& child, GameObject* newParent);
    void UnregisterObject(GameObject& object);
    void FreeDestroyed();
    void RunUpdates(float dt);
    void AddSystem(std::unique_ptr<WorldSystem> s, const void* typeKey);

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t liveObjects_ = 0;
    std::vector<Component*> updatables_;  // creation order; null where one was freed
    bool updatablesHaveHoles_ = false;
    std::vector<GameObject*> pendingDestroy_;

    struct SystemEntry {
        const void* typeKey;
        std::unique_ptr<WorldSystem> system;
    };
    std::vector<SystemEntry> systems_;

    Services services_;
    Routines routines_{*this};
    DelayedCalls delayedCalls_{*this};

    double time_ = 0;
    float deltaTime_ = 0;
    std::uint64_t frameCount_ = 0;
    int targetFrameRate_ = 60;
};

template <class S>
inline const void* SystemKey() {
    static const char key = 0;
    return &key;
}

template <class S>
S* World::findSystem() const {
    const void* key = SystemKey<S>();
    for (auto& e : systems_)
        if (e.typeKey == key) return static_cast<S*>(e.system.get());
    return nullptr;
}

template <class S>
S& World::system() {
    if (S* s = findSystem<S>()) return *s;
    auto owned = std::make_unique<S>(*this);
    S& ref = *owned;
    AddSystem(std::move(owned), SystemKey<S>());
    return ref;
}

}  // namespace keyrain::platform
