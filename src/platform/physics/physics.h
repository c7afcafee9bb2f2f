// Physics boxes: axis-aligned trigger boxes on objects, a point query for taps
// and trigger-exit events for boxes that stop overlapping.
//
// Rules, all deliberate:
// - Only colliders that are enabled, on an object active in the hierarchy and
//   not being destroyed take part ("live" colliders).
// - Boxes overlap strictly: boxes that only touch along an edge do not
//   overlap, so a box leaves another the moment its edge reaches the other's.
// - A point on a box's edge is inside it (a tap on a tile's border counts).
// - Trigger exits: each physics stage computes the overlapping pairs from the
//   positions left by the last frame's movement and compares them with the
//   pairs of the previous stage. A pair that no longer overlaps calls
//   OnTriggerExit2D on every Behaviour of both objects (each told about the
//   other's box); pairs in creation order of their boxes, the box created
//   first hearing first. A pair whose collider was disabled, deactivated or destroyed
//   in between is dropped silently, without an exit. Boxes on the same object
//   never pair.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace keyrain::platform {

class Physics2D;

class BoxCollider final : public Component {
public:
    // Size and offset are in the object's own units; the lossy scale maps them
    // into the world. The offset moves the box's centre from the object's origin.
    explicit BoxCollider(Vec2 size = {}, Vec2 offset = {}) : size_(size), offset_(offset) {}
    ~BoxCollider() override;

    Vec2 size() const { return size_; }
    void SetSize(Vec2 s);
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 o);
    const std::string& tag() const { return gameObject().tag(); }
    bool CompareTag(std::string_view t) const { return gameObject().CompareTag(t); }

    // The box in world space.
    Rect bounds() const;
    // The box in the object's own space.
    Rect localBox() const {
        return {offset_.x - size_.x / 2, offset_.y - size_.y / 2, size_.x, size_.y};
    }
    // Takes part in queries and pairs this frame.
    bool isLive() const;

protected:
    void Awake() override;

private:
    friend class Physics2D;
    Physics2D* physics_ = nullptr;
    std::uint32_t serial_ = 0;  // creation order; keeps pair order deterministic
    Vec2 size_;
    Vec2 offset_;
};

class Physics2D final : public WorldSystem {
public:
    explicit Physics2D(World& world);

    FrameStage stage() const override { return FrameStage::Physics; }
    void OnFrame(World& world, float dt) override;

    // The live collider whose box contains the point, or null. When several
    // do, the one drawn on top wins: its object is later in tree order (two
    // boxes on one object: the one added last). The game's tiles, a double's
    // partner and coins never overlap, so this only settles odd cases.
    BoxCollider* OverlapPoint(Vec2 world) const;
    std::size_t colliderCount() const { return colliders_.size(); }
    std::size_t overlappingPairCount() const { return pairs_.size(); }

private:
    friend class BoxCollider;
    struct Pair {
        std::uint32_t lo, hi;  // serials, lo < hi: the sort key
        BoxCollider* a;        // the collider with serial lo
        BoxCollider* b;
        bool operator<(const Pair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
    };
    // A live box as the pair search keeps it: what the search reads of a box
    // every frame sits here, so a frame in which a box did not move or change
    // reads neither its collider nor works out its rectangle again.
    // One cache line each: the object's transform is part of the object.
    struct alignas(64) Body {
        const GameObject* object;
        BoxCollider* collider;
        std::uint64_t poseVersion;  // the pose version `box` was worked out at; 0: not yet
        Rect local;                 // the collider's box in its object's space
        Rect box;                   // in the world
        std::uint32_t serial;
    };

    void Register(BoxCollider& c);
    void Unregister(BoxCollider& c);
    void FindPairs(std::uint64_t changeCount, std::vector<Pair>& out);
    // Brings bodies_ up to date: the live boxes, each at its current place.
    void RefreshBodies(std::uint64_t changeCount);
    static void NotifyExit(BoxCollider& self, BoxCollider& other);

    // What each stage reads first, together: the live boxes and the pair lists.
    // The live boxes as of the world's change count liveAt_ (0: to be found
    // again): the boxes of hidden objects are not looked at each frame. A box
    // is worked out again when its pose version moves on, and every box when
    // a collider's size or offset was set (shapesChanged_).
    std::vector<Body> bodies_;
    std::uint64_t liveAt_ = 0;
    bool shapesChanged_ = false;
    std::vector<Pair> pairs_;    // overlapping at the previous stage, sorted
    std::vector<Pair> scratch_;  // pairs of this stage while comparing
    std::vector<Pair> exits_;    // exits of this stage, dispatched last
    std::uint32_t nextSerial_ = 1;
    std::vector<BoxCollider*> colliders_;  // creation order
};

}  // namespace keyrain::platform
