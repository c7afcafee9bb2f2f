// The world: every scene object, the frame loop and the systems it drives.
//
// One frame, in this order. Every step has its named place, so nothing in it
// depends on which system or component happened to be created first:
//   1. time advances by the frame time;
//   2. FrameStage::Input: the frame's touch and mouse events are taken in;
//   3. FrameStage::UiEvents: presses, releases and clicks reach interface
//      objects (button handlers run here);
//   4. FrameStage::Audio: the audio clock moves to this frame's time;
//   5. FrameStage::AdNetwork, then FrameStage::Downloads: the main-thread
//      queues of the advert network and of downloads run their handlers;
//   6. FrameStage::Physics: trigger exits found from the box overlaps before
//      and after the last frame's movement;
//   7. Start, then Update, of every component in creation order;
//   8. timed routines that are due resume;
//   9. delayed calls that are due run;
//  10. FrameStage::Tweens: value animations advance; their callbacks run here;
//  11. FrameStage::Particles: emitters emit and their particles move;
//  12. objects destroyed during the frame are freed, ending their routines,
//      delayed calls and animations;
//  13. FrameStage::Render: the application draws (World::Render, called by the
//      app after Step, so a headless run can skip drawing).
//
// Systems are made at set-up, never during a frame: platform::CreateSystems
// (platform/app/systems.h) makes every engine system, one per stage, and a
// system that needs arguments of its owner is made by that owner before the
// first Step. Game code only looks systems up. A system<S>() that would have
// to create S once the first frame has run stops the program with S's name,
// as a handler that made one would change the set of systems the frame is
// going through.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/misuse.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/services.h"

namespace keyrain::platform {

// The frame, in order (see above), written once for both lists below: each
// part with its printed name, STAGE where a system runs, OWN where the world
// runs it itself. Drawing (FrameStage::Render) comes after the step.
#define KEYRAIN_FRAME_PARTS(STAGE, OWN) \
    STAGE(Input, "input")               \
    STAGE(UiEvents, "ui_events")        \
    STAGE(Audio, "audio")               \
    STAGE(AdNetwork, "ad_network")      \
    STAGE(Downloads, "downloads")       \
    STAGE(Physics, "physics")           \
    OWN(Updates, "updates")             \
    OWN(Routines, "routines")           \
    OWN(DelayedCalls, "delayed_calls")  \
    STAGE(Tweens, "tweens")             \
    STAGE(Particles, "particles")       \
    OWN(Freeing, "freeing")
#define KEYRAIN_FRAME_ENUMERATOR(part, name) part,
#define KEYRAIN_FRAME_NONE(part, name)

// The frame's stages, in the order they run. One system each.
enum class FrameStage {
    KEYRAIN_FRAME_PARTS(KEYRAIN_FRAME_ENUMERATOR, KEYRAIN_FRAME_NONE) Render,
    Count
};

// The parts of a step, in their order, for timing where a frame's logic goes.
enum class StepPart {
    KEYRAIN_FRAME_PARTS(KEYRAIN_FRAME_ENUMERATOR, KEYRAIN_FRAME_ENUMERATOR) Count
};
#undef KEYRAIN_FRAME_ENUMERATOR
#undef KEYRAIN_FRAME_NONE
inline constexpr std::size_t kStepParts = static_cast<std::size_t>(StepPart::Count);
std::string_view StepPartName(StepPart part);

// A subsystem driven by the frame loop at its stage. It is told about every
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
    // Frees every object, then resets the game's static state (static_state.h).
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

    // Counts the changes to what may be live (an object shown or hidden,
    // reparented or destroyed, a component enabled, added or freed): lists of
    // live things found at one count stay exact while it holds.
    std::uint64_t changeCount() const { return changeCount_; }

    // --- Frame loop --------------------------------------------------------
    void Step(float dt);
    // Runs the FrameStage::Render systems (the app calls this after Step).
    void Render();
    double time() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    std::uint64_t frameCount() const { return frameCount_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // Benchmarks and profiling: while on, each step times its parts (a clock
    // read per part); lastStepSeconds() holds the last step's, by StepPart.
    void TimeSteps(bool on) { timeSteps_ = on; }
    const std::array<double, kStepParts>& lastStepSeconds() const { return stepSeconds_; }
    int targetFrameRate() const { return targetFrameRate_; }

    // --- Systems -----------------------------------------------------------
    // The system of type S. Before the first Step it is created on first use
    // (S needs a constructor taking World&); after it, S must exist already.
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
    friend class Component;
    struct Slot {
        GameObject* object = nullptr;
        std::uint32_t generation = 1;
    };
    ObjectHandle AllocateSlot(GameObject* object);
    void RegisterComponent(Component& c);
    void Reparent(GameObject& child, GameObject* newParent);
    void UnregisterObject(GameObject& object);
    void FreeDestroyed();
    // What updates may have changed: an object shown or hidden, moved to
    // another parent or destroyed, a component enabled, added or freed.
    void ActivityChanged() { ++changeCount_; }
    // An updatable went to sleep: it is skipped at once, and left out of the
    // list of live updates at the end of the pass.
    void LeftUpdates() { liveHasIdle_ = true; }
    // An updatable woke: it goes into the list of live updates at its place,
    // so the rest of a pass under way reaches it if it comes later. Nothing
    // else depends on what updates, so the change count stays (and with it every
    // list of live boxes and targets).
    void JoinedUpdates(Component& c);
    bool LiveListHolds() const { return liveAt_ == changeCount_; }
    void RunUpdates(float dt);
    // Updates updatables_[from, to) that are live now, checking each as it comes.
    void UpdateChecked(std::size_t from, std::size_t to, float dt);
    void UpdateOne(Component* c, std::size_t i, float dt);
    void AddSystem(std::unique_ptr<WorldSystem> s, const void* typeKey, std::string_view name);
    void RunStage(FrameStage stage, float dt);
    // A part of the step that is no system's stage (updates, routines, delayed calls, freeing).
    void RunOwnPart(StepPart part, float dt);

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t liveObjects_ = 0;
    std::vector<Component*> updatables_;  // creation order; null where one was freed
    bool updatablesHaveHoles_ = false;
    // The updatables that were live when changeCount_ was liveAt_: most of a
    // scene's behaviours sit on hidden objects, and a frame with no change
    // does not look at them. Each comes with its place in
    // updatables_, so a frame reads this list and the components, not the
    // whole of updatables_ they are scattered over.
    struct LiveUpdate {
        Component* component;
        std::uint32_t index;
    };
    std::vector<LiveUpdate> live_;
    std::uint64_t changeCount_ = 1, liveAt_ = 0;
    std::size_t passAt_ = 0;  // the place in live_ the pass is at
    bool updating_ = false;   // the pass runs
    // live_ holds one with nothing to call: its Update is the empty default, or it sleeps.
    bool liveHasIdle_ = false;
    std::vector<GameObject*> pendingDestroy_;

    struct SystemEntry {
        const void* typeKey = nullptr;
        std::string_view name;
        std::unique_ptr<WorldSystem> system;
    };
    // Indexed by stage: a fixed table, so nothing here moves while a frame runs.
    std::array<SystemEntry, static_cast<std::size_t>(FrameStage::Count)> systems_;

    Services services_;
    Routines routines_{*this};
    DelayedCalls delayedCalls_{*this};

    double time_ = 0;
    float deltaTime_ = 0;
    std::uint64_t frameCount_ = 0;
    bool timeSteps_ = false;
    std::array<double, kStepParts> stepSeconds_{};
    template <class Lap>
    void StepParts(float dt, Lap&& lap);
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
    if (frameCount_ > 0)
        Misuse("World::system<" + std::string(TypeName<S>()) +
               ">(): there is no such system and frames have run; create it at start-up "
               "(platform::CreateSystems, or its owner before the first Step)");
    auto owned = std::make_unique<S>(*this);
    S& ref = *owned;
    AddSystem(std::move(owned), SystemKey<S>(), TypeName<S>());
    return ref;
}

}  // namespace keyrain::platform
