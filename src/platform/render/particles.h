// Particle effects: a ParticleEmitter component simulated on the CPU in a
// fixed-capacity array (no allocation after creation), advanced by the
// Particles system in the tweens stage of each frame (after every update, so
// an effect started in Update emits that same frame), and drawn by the
// renderer with the emitter's sprite tinted by each particle's colour.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/graphic.h"
#include "platform/render/sprite.h"

namespace keyrain::platform {

// A value picked uniformly between two bounds for each particle.
struct FloatRange {
    float min = 0, max = 0;
};
struct ColorRange {
    Color min = Color::White(), max = Color::White();
};

// A value over a particle's life (time 0..1): up to three keys, linear
// between them, held flat before the first and after the last. No keys: 1.
template <class T>
struct LifetimeCurve {
    struct Key {
        float time;
        T value;
    };
    std::array<Key, 3> keys{};
    int count = 0;

    LifetimeCurve() = default;
    LifetimeCurve(T from, T to) : keys{{{0, from}, {1, to}, {1, to}}}, count(2) {}
    LifetimeCurve(T from, float midTime, T mid, T to)
        : keys{{{0, from}, {midTime, mid}, {1, to}}}, count(3) {}

    T Evaluate(float t, T neutral) const {
        if (count == 0) return neutral;
        if (t <= keys[0].time) return keys[0].value;
        for (int i = 1; i < count; ++i)
            if (t <= keys[i].time) {
                const float span = keys[i].time - keys[i - 1].time;
                const float k = span > 0 ? (t - keys[i - 1].time) / span : 1;
                return Lerp(keys[i - 1].value, keys[i].value, k);
            }
        return keys[count - 1].value;
    }
};

enum class EmitterShape : std::uint8_t {
    Point,   // from the emitter's position
    Circle,  // inside a circle of `radius`, flying outward from the centre
    Box,     // inside a `boxSize` rectangle centred on the emitter
    Edge,    // along a horizontal line of `edgeLength` centred on the emitter
};
enum class SimulationSpace : std::uint8_t {
    Local,  // particles move with the emitter
    World,  // particles stay where they were born
};
enum class SheetFrameMode : std::uint8_t {
    OverLifetime,  // the frames of a row play over the particle's life
    Random,        // one random frame of the row per particle
};

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 0;
};

struct ParticleSettings {
    // Emission: a cycle of `duration` seconds, repeated when looping.
    float duration = 1;
    bool looping = true;
    float rateOverTime = 10;  // particles per second
    std::array<ParticleBurst, 4> bursts{};
    int burstCount = 0;

    // Motion (next to the emission: what every frame's simulation reads).
    Vec2 gravity{0, 0};  // units per second squared
    float damping = 0;   // share of the velocity lost per second

    // Each particle's start (canvas units, seconds, degrees).
    FloatRange startLifetime{1, 1};
    FloatRange startSpeed{100, 100};
    FloatRange startSize{16, 16};
    FloatRange startRotation{0, 0};
    FloatRange rotationSpeed{0, 0};  // degrees per second
    ColorRange startColor;

    // Over each particle's life.
    LifetimeCurve<float> sizeOverLifetime;
    LifetimeCurve<Color> colorOverLifetime;

    // Where particles are born and where they fly.
    EmitterShape shape = EmitterShape::Point;
    float radius = 0;
    Vec2 boxSize{0, 0};
    float edgeLength = 0;
    float direction = 90;  // degrees, 0 = right, 90 = up (not used by Circle)
    float spread = 0;      // degrees around the direction; 360 = any way
    SimulationSpace space = SimulationSpace::Local;

    // The sprite as a sheet of frames (columns) in rows.
    int sheetColumns = 1, sheetRows = 1;
    SheetFrameMode frameMode = SheetFrameMode::OverLifetime;
    float frameCycles = 1;  // OverLifetime: times the row plays per life

    BlendMode blend = BlendMode::Alpha;

    void AddBurst(float time, int count) {
        if (burstCount < static_cast<int>(bursts.size())) bursts[burstCount++] = {time, count};
    }
};

class ParticleEmitter : public Graphic {
public:
    static constexpr int kDefaultCapacity = 256;

    explicit ParticleEmitter(int capacity = kDefaultCapacity);

    ParticleSettings& settings() { return settings_; }
    const ParticleSettings& settings() const { return settings_; }
    // Null draws plain squares of the particle colour; an invalid sprite draws nothing.
    const Sprite* sprite() const { return sprite_; }
    void SetSprite(const Sprite* sprite) { sprite_ = sprite; }

    // Starts from the beginning: live particles are removed, emission is on.
    void Play();
    // No new particles; the live ones live out their time.
    void Stop();
    // Freezes the effect until Resume (Play restarts it instead).
    void Pause();
    void Resume();
    // Removes the live particles; a playing effect goes on emitting.
    void Clear();
    void SetEmission(bool on);
    bool emission() const { return emissionOn_; }
    // Emits `count` particles now, whether playing or not.
    void Emit(int count);

    // Playing: started and neither stopped nor paused; a non-looping effect
    // keeps playing until its cycle is over and its last particle has died.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    int particleCount() const { return static_cast<int>(motion_.size()); }
    int capacity() const { return capacity_; }

    // The sheet row new particles use; -1 picks a random row per particle.
    void SetSheetRow(int row) { sheetRow_ = row; }
    int sheetRow() const { return sheetRow_; }

    void Seed(std::uint64_t seed) { random_.Seed(seed); }

    // Advances the effect (the Particles system calls this each frame).
    void Simulate(float dt);
    // Nothing to simulate: no particle alive and none to emit, or paused.
    bool idle() const { return paused_ || (!playing_ && !emitting_ && motion_.empty()); }
    // Playing on with its emission off and nothing alive: a looping cycle
    // without bursts, whose only change is its clock. The Particles system
    // stops advancing it and the clock is caught up when it is woken (see
    // Particles). Settings changed meanwhile are seen from then on.
    bool dormant() const {
        return !paused_ && emitting_ && !emissionOn_ && motion_.empty() && settings_.looping &&
               settings_.burstCount == 0;
    }
    void Draw(DrawContext& context) override;

    // A live particle's state, for inspection.
    struct Particle {
        Vec2 position, velocity;  // emitter space (Local) or world (World)
        float age = 0, lifetime = 1;
        float size = 0, rotation = 0, rotationSpeed = 0;
        Color color;
        int row = 0, frame = 0;
    };
    Particle particle(int i) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class Particles;
    // Puts the emitter on the list of those advanced each frame.
    void Wake();
    // A dormant emitter's cycle moves on by the time it slept.
    void CatchUp();
    void Spawn(int count);
    void AdvanceCycle(float dt);
    float cycleLength() const { return std::max(settings_.duration, 1e-3f); }
    void EmitOverCycle(float from, float to);
    float Pick(FloatRange r) { return r.min == r.max ? r.min : random_.Range(r.min, r.max); }

    // A particle is kept in two parallel arrays (capacity fixed at creation;
    // same index, swapped out together): what a frame's simulation reads and
    // writes, and what only its birth and drawing do. A frame then reads a
    // third of the bytes it would with whole particles.
    struct Motion {
        Vec2 position, velocity;
        float age, lifetime;
    };
    struct Look {
        float size, rotation, rotationSpeed;
        Color color;
        int row, frame;
    };

    // What idle() and Simulate read, together: most emitters rest most frames.
    std::vector<Motion> motion_;
    bool playing_ = false;
    bool emitting_ = false;
    bool emissionOn_ = true;
    bool paused_ = false;
    bool busy_ = false;      // on the Particles system's list of emitters to advance
    bool spinning_ = false;  // a live particle may turn: looks_ is walked each frame
    bool dormant_ = false;   // off the list while dormant: its cycle is owed the time since
    float cycleTime_ = 0;
    float pending_ = 0;  // fractional particles owed by the rate
    std::vector<Look> looks_;
    ParticleSettings settings_;
    const Sprite* sprite_ = nullptr;
    int capacity_;
    Random random_;
    int sheetRow_ = 0;
    double sleptAt_ = 0;  // the system's clock when it left the list dormant
};

// Advances every emitter that is active and enabled (FrameStage::Particles).
// Only those with something to do are looked at: an emitter goes on the list
// when it is played, emits, resumes or has its emission turned on, and leaves
// it once idle or dormant. A dormant emitter's cycle is caught up by the
// stage time that passed while it slept (time it spent inactive included).
class Particles final : public WorldSystem {
public:
    explicit Particles(World& world);
    FrameStage stage() const override { return FrameStage::Particles; }
    void OnFrame(World& world, float dt) override;

    void Remove(ParticleEmitter& emitter);
    void Wake(ParticleEmitter& emitter);
    // The emitters advanced each frame.
    std::size_t busyCount() const { return busy_.size(); }
    // The frame times of every stage so far, summed.
    double clock() const { return clock_; }

private:
    std::vector<ParticleEmitter*> busy_;  // in the order they woke; each independent
    double clock_ = 0;
};

}  // namespace keyrain::platform
