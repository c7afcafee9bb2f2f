/*
 * Simulates and draws particle emitters, visiting only those that have work. Each frame the system
 * runs Simulate on its busy list, which ages and moves the live particles and then advances the
 * emission cycle, whose rate and bursts end in Spawn. Emitters that fall idle or dormant leave the
 * list, and Wake puts them back after settling the time they slept. The motion and look arrays
 * share their indices, so every insertion, removal and clear must touch both.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/prefetch.h"

namespace keyrain::platform {

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.f;
// The first lines of an emitter's particles asked for early; the rest stream in behind.
constexpr std::size_t kParticleLinesAhead = 4;

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Vec2 Rotate(Vec2 v, float cosA, float sinA) {
    return {v.x * cosA - v.y * sinA, v.x * sinA + v.y * cosA};
}

}  // namespace

// Spawn stops at capacity_, so the arrays never outgrow this reserve.
ParticleEmitter::ParticleEmitter(int capacity) : capacity_(std::max(1, capacity)) {
    motion_.reserve(static_cast<std::size_t>(capacity_));
    looks_.reserve(static_cast<std::size_t>(capacity_));
}

// The index must be below particleCount(), and it names a particle only until the next Simulate,
// which may move another one into its slot.
ParticleEmitter::Particle ParticleEmitter::particle(int i) const {
    const Motion& m = motion_[static_cast<std::size_t>(i)];
    const Look& l = looks_[static_cast<std::size_t>(i)];
    return {m.position, m.velocity,      m.age,   m.lifetime, l.size,
            l.rotation, l.rotationSpeed, l.color, l.row,      l.frame};
}

void ParticleEmitter::Clear() {
    motion_.clear();
    looks_.clear();
    spinning_ = false;
}

// Takes one number from the shared generator, so the order in which emitters awake is part of what
// a replay must repeat.
void ParticleEmitter::Awake() {
    // Each emitter its own stream, drawn from the game's generator so a seed replays it.
    if (Random* random = world().services().random) random_.Seed(random->NextU32());
    world().system<Particles>();  // there to advance it once it plays
}

void ParticleEmitter::OnDestroy() {
    // The busy list holds plain pointers, so an emitter must be off it before it goes away.
    if (auto* system = world().findSystem<Particles>()) system->Remove(*this);
}

void ParticleEmitter::Play() {
    // Cleared before Wake, whose CatchUp would otherwise add the slept time to the fresh cycle.
    dormant_ = false;  // the cycle starts over: nothing to catch up
    Clear();
    cycleTime_ = 0;
    pending_ = 0;
    playing_ = true;
    emitting_ = true;
    emissionOn_ = true;
    paused_ = false;
    Wake();
}

void ParticleEmitter::Pause() {
    // Settled before the flag is set, or the paused time would later count as slept time.
    CatchUp();  // no time passes from here until Resume
    paused_ = true;
}

void ParticleEmitter::Resume() {
    paused_ = false;
    Wake();
}

void ParticleEmitter::SetEmission(bool on) {
    // Wake has to come before the flag changes: with emission already on, catching up 0.5 s at 10
    // per second would release 5 particles at once.
    if (on && !emissionOn_) Wake();  // caught up while still silent
    emissionOn_ = on;
}

void ParticleEmitter::Wake() {
    CatchUp();
    // The busy_ test keeps an emitter from being listed twice, which would simulate it twice per
    // frame.
    if (!busy_)
        if (auto* system = world().findSystem<Particles>()) system->Wake(*this);
}

void ParticleEmitter::CatchUp() {
    if (!dormant_) return;
    dormant_ = false;
    auto* system = world().findSystem<Particles>();
    // An emitter stopped in its sleep has no cycle left to advance.
    if (!system || !emitting_) return;
    double slept = system->clock() - sleptAt_;
    // Whole cycles change nothing; a long sleep would lose the float's precision.
    if (settings_.looping) slept = std::fmod(slept, cycleLength());
    AdvanceCycle(static_cast<float>(slept));
    // Looping may have been switched off during the sleep, in which case the catch-up can end the
    // effect here.
    if (playing_ && !emitting_ && motion_.empty()) playing_ = false;
}

void ParticleEmitter::Stop() {
    playing_ = false;
    emitting_ = false;
}

// On a paused emitter the new particles stand still until Resume, because Simulate returns early.
void ParticleEmitter::Emit(int count) {
    Spawn(count);
    Wake();
}

void ParticleEmitter::Spawn(int count) {
    const ParticleSettings& s = settings_;
    const bool inWorld = s.space == SimulationSpace::World;
    // Only particles born into the world need where the emitter is.
    Vec2 origin{}, scale{};
    if (inWorld && count > 0) {
        const Transform::Pose& pose = transform().worldPose();
        origin = pose.position.xy();
        scale = pose.scale.xy();
    }
    const int rows = std::max(1, s.sheetRows), columns = std::max(1, s.sheetColumns);
    // Particles that do not fit are dropped, not owed: with 250 of 256 alive, a count of 10 adds
    // 6.
    for (int n = 0; n < count && particleCount() < capacity_; ++n) {
        Vec2 offset{};
        // Direction 90 with spread 30 gives 75 degrees for a Value() of 0 and 90 for 0.5.
        float angle = (s.direction + s.spread * (random_.Value() - 0.5f)) * kDegrees;
        switch (s.shape) {
            case EmitterShape::Point:
                break;
            case EmitterShape::Circle: {
                const Random::Point c = random_.InsideUnitCircle();
                offset = Vec2{c.x, c.y} * s.radius;
                // The exact centre has no outward direction, so one is picked. The angle comes
                // from the unscaled point, so a radius of 0 still sends particles out in all
                // directions.
                angle = (c.x == 0 && c.y == 0) ? random_.Range(0.f, 360.f) * kDegrees
                                               : std::atan2(c.y, c.x);
                break;
            }
            case EmitterShape::Box:
                offset = {(random_.Value() - 0.5f) * s.boxSize.x,
                          (random_.Value() - 0.5f) * s.boxSize.y};
                break;
            case EmitterShape::Edge:
                offset = {(random_.Value() - 0.5f) * s.edgeLength, 0};
                break;
        }
        // The picks in their fixed order, so a seed replays the same effect.
        Motion m;
        Look l;
        // Pick draws no random number when both bounds are equal, so widening a range shifts all
        // later picks of the stream.
        const float speed = Pick(s.startSpeed);
        m.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // World particles take the emitter's position and scale now, once; for local ones Draw
        // applies both every frame.
        m.position = inWorld ? origin + offset * scale : offset;
        m.age = 0;
        // The floor keeps the division by lifetime in Draw away from zero.
        m.lifetime = std::max(1e-3f, Pick(s.startLifetime));
        l.size = Pick(s.startSize);
        l.rotation = Pick(s.startRotation);
        l.rotationSpeed = Pick(s.rotationSpeed);
        l.color = Lerp(s.startColor.min, s.startColor.max, random_.Value());
        l.row = sheetRow_ < 0 ? random_.Range(0, rows) : std::min(sheetRow_, rows - 1);
        l.frame = s.frameMode == SheetFrameMode::Random ? random_.Range(0, columns) : 0;
        if (l.rotationSpeed != 0) spinning_ = true;
        motion_.push_back(m);
        looks_.push_back(l);
    }
}

void ParticleEmitter::EmitOverCycle(float from, float to) {
    if (!emissionOn_ || to <= from) return;
    pending_ += settings_.rateOverTime * (to - from);
    // Whole particles are emitted and the fraction is carried over. At 10 per second and 0.016 s a
    // frame, pending_ grows by 0.16, so the seventh frame reaches 1.12, emits one and keeps 0.12.
    const int due = static_cast<int>(pending_);
    pending_ -= static_cast<float>(due);
    Spawn(due);
    for (int i = 0; i < settings_.burstCount; ++i) {
        const ParticleBurst& b = settings_.bursts[i];
        // The span includes its start but not its end, so a burst on the border of two frames
        // fires once. One timed at the cycle's length or later is not reached.
        if (b.time >= from && b.time < to) Spawn(b.count);
    }
}

void ParticleEmitter::Simulate(float dt) {
    if (paused_) return;
    const ParticleSettings& s = settings_;
    // Damping 2 over 0.1 s keeps 0.8 of the velocity. The clamp at 0 stops a long frame from
    // reversing the motion.
    const float keep = std::max(0.f, 1.f - s.damping * dt);
    for (std::size_t i = 0; i < motion_.size();) {
        Motion& m = motion_[i];
        m.age += dt;
        if (m.age >= m.lifetime) {
            m = motion_.back();  // order does not matter among particles
            motion_.pop_back();
            looks_[i] = looks_.back();
            looks_.pop_back();
            // The index stays put, because the particle moved into this slot has not been advanced
            // yet.
            continue;
        }
        m.velocity = (m.velocity + s.gravity * dt) * keep;
        m.position += m.velocity * dt;
        ++i;
    }
    // Particles that do not turn keep their rotation: only spinning ones are walked.
    if (motion_.empty()) spinning_ = false;
    if (spinning_)
        for (Look& l : looks_)
            l.rotation += l.rotationSpeed * dt;
    // Emission follows the movement, so particles born in this call stay at age 0 and at their
    // birthplace until the next one.
    if (emitting_) AdvanceCycle(dt);
    if (playing_ && !emitting_ && motion_.empty()) playing_ = false;
}

void ParticleEmitter::AdvanceCycle(float dt) {
    const ParticleSettings& s = settings_;
    const float duration = cycleLength();
    float from = cycleTime_, to = cycleTime_ + dt;
    for (;;) {
        // A frame may cross the end of a cycle: with duration 1, cycleTime_ 0.9 and dt 0.3, this
        // emits over 0.9 to 1, then over 0 to 0.2. cycleLength() is at least 0.001, so each pass
        // shortens what remains.
        EmitOverCycle(from, std::min(to, duration));
        if (to < duration) {
            cycleTime_ = to;
            break;
        }
        if (!s.looping) {
            emitting_ = false;
            cycleTime_ = duration;
            break;
        }
        to -= duration;  // the next cycle begins
        from = 0;
    }
}

void ParticleEmitter::Draw(DrawContext& context) {
    if (motion_.empty() || (sprite_ && !sprite_->valid())) return;
    const ParticleSettings& s = settings_;
    Texture* texture = sprite_ ? sprite_->texture : nullptr;
    const Transform& t = transform();
    const Vec2 origin = t.position().xy();
    const Vec2 scale = t.lossyScale().xy();
    const int columns = std::max(1, s.sheetColumns), rows = std::max(1, s.sheetRows);
    Rect cell{};
    if (sprite_) cell = {0, 0, sprite_->source.w / columns, sprite_->source.h / rows};
    for (std::size_t i = 0; i < motion_.size(); ++i) {
        const Motion& p = motion_[i];
        const Look& l = looks_[i];
        const float life = p.age / p.lifetime;
        const float half = l.size * s.sizeOverLifetime.Evaluate(life, 1.f) * 0.5f;
        const Vec2 c = s.space == SimulationSpace::Local ? origin + p.position * scale : p.position;
        // A mirrored emitter has a negative scale; the absolute value keeps the rectangle upright,
        // since Painter drops inverted ones.
        const Vec2 extent{half * std::abs(scale.x), half * std::abs(scale.y)};
        const Rgba8 tint =
            Tint(context, Multiply(l.color, s.colorOverLifetime.Evaluate(life, Color::White())));
        UvRect uv{};
        if (texture) {
            int frame = l.frame;
            if (s.frameMode == SheetFrameMode::OverLifetime)
                frame = static_cast<int>(life * columns * s.frameCycles) % columns;
            uv = UvOf(*texture, {sprite_->source.x + frame * cell.w,
                                 sprite_->source.y + l.row * cell.h, cell.w, cell.h});
        }
        // Unturned particles skip the trigonometry and use the overload that snaps to whole
        // pixels.
        if (l.rotation == 0) {
            context.painter.Quad(texture,
                                 Rect{c.x - extent.x, c.y - extent.y, 2 * extent.x, 2 * extent.y},
                                 uv, tint, s.blend);
            continue;
        }
        const float cosA = std::cos(l.rotation * kDegrees), sinA = std::sin(l.rotation * kDegrees);
        // The corners follow the order Painter expects: bottom-left, bottom-right, top-right,
        // top-left.
        const Vec2 corners[4] = {c + Rotate({-extent.x, -extent.y}, cosA, sinA),
                                 c + Rotate({extent.x, -extent.y}, cosA, sinA),
                                 c + Rotate({extent.x, extent.y}, cosA, sinA),
                                 c + Rotate({-extent.x, extent.y}, cosA, sinA)};
        context.painter.Quad(texture, corners, uv, tint, s.blend);
    }
}

Particles::Particles(World&) {
    busy_.reserve(64);
}

void Particles::Remove(ParticleEmitter& emitter) {
    std::erase(busy_, &emitter);
    emitter.busy_ = false;
}

// Does not look for duplicates; ParticleEmitter::Wake tests busy_ before calling.
void Particles::Wake(ParticleEmitter& emitter) {
    emitter.busy_ = true;
    busy_.push_back(&emitter);
}

void Particles::OnFrame(World&, float dt) {
    // Emitters are cold at the start of a frame. Asking for every one, then
    // for what each reads behind it (its object, its particles), waits for
    // the misses of each round together instead of one after another.
    for (const ParticleEmitter* e : busy_)
        Prefetch(e, 3);
    for (const ParticleEmitter* e : busy_) {
        Prefetch(&e->gameObject());
        Prefetch(e->motion_.data(),
                 std::min(kParticleLinesAhead,
                          e->motion_.size() * sizeof(ParticleEmitter::Motion) / kCacheLine + 1));
    }
    // Indexed: an emitter woken while this runs lands at the end.
    for (std::size_t i = 0; i < busy_.size(); ++i)
        if (busy_[i]->isActiveAndEnabled()) busy_[i]->Simulate(dt);
    // Advanced before sleptAt_ is stamped: an emitter going dormant has already simulated this dt,
    // and an earlier stamp would make CatchUp add it again.
    clock_ += dt;
    std::erase_if(busy_, [this](ParticleEmitter* e) {
        // An inactive emitter is not put to sleep; it stays listed but unsimulated until it is
        // active again or falls idle.
        if (e->dormant() && e->isActiveAndEnabled()) {
            e->dormant_ = true;
            e->sleptAt_ = clock_;
        } else if (!e->idle()) {
            return false;
        }
        e->busy_ = false;
        return true;
    });
}

}  // namespace keyrain::platform
