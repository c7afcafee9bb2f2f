/*
 * Mixes mono clips into a stereo stream and works out at which stream sample a sound should begin.
 * StreamClock turns buffer request times into a mapping between seconds and samples, and its
 * StartFor gives a position that fits VoiceMixer::Start. Start fills a voice slot, Mix renders the
 * active voices and moves position_ on, and End only marks a voice inactive. Because Mix can call
 * End on the audio thread, the clip stays in the slot until ReleaseEnded or a new Start replaces
 * it on the main thread.
 */
#include "platform/audio/voice_mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace keyrain::platform {

namespace {
// Serials wrap after four billion plays; compare them as a sequence.
bool StartedBefore(std::uint32_t a, std::uint32_t b) {
    // The unsigned difference read as signed gives the order across the wrap: 0xFFFFFFFF against 1
    // gives -2, so it started earlier. This holds while the two are less than 2^31 plays apart.
    return static_cast<std::int32_t>(a - b) < 0;
}
// The limiter lets go over about 50 ms, so it does not pump on every beat.
constexpr float kRelease = 1.0f / (0.05f * VoiceMixer::kRate);
}  // namespace

// The base class is initialised before samples_, so the size is read before the vector is moved
// from; 48000 samples give a length of 1 s.
PcmClip::PcmClip(std::string name, std::vector<std::int16_t> samples, const AudioBackend* owner)
    : AudioClip(std::move(name), static_cast<float>(samples.size()) / VoiceMixer::kRate, owner),
      samples_(std::move(samples)) {}

// For 480 frames from sample 4800 asked for at 10.0 s, the buffer is heard from 10.01 s, which
// puts sample 0 at 9.91 s. The array is a ring, so the newest estimate replaces the oldest.
void StreamClock::Handed(std::int64_t first, int frames, double time) {
    const double heardFrom = time + static_cast<double>(frames) / VoiceMixer::kRate;
    zeroAt_[static_cast<std::size_t>(next_)] =
        heardFrom - static_cast<double>(first) / VoiceMixer::kRate;
    next_ = (next_ + 1) % kKept;
    kept_ = std::min(kept_ + 1, kKept);
}

double StreamClock::ZeroAt() const {
    return *std::min_element(zeroAt_.begin(), zeroAt_.begin() + kept_);
}

std::int64_t StreamClock::SampleHeardAt(double time) const {
    if (kept_ == 0) return -1;
    return static_cast<std::int64_t>(std::llround((time - ZeroAt()) * VoiceMixer::kRate));
}

double StreamClock::HeardAt(std::int64_t sample) const {
    if (kept_ == 0) return -1;
    return ZeroAt() + static_cast<double>(sample) / VoiceMixer::kRate;
}

std::int64_t StreamClock::StartFor(double time, std::int64_t next) const {
    const std::int64_t heard = SampleHeardAt(time);
    // Negative means no buffer yet, or a time before sample 0; both start at once.
    if (heard < 0) return next;
    const auto ahead =
        static_cast<std::int64_t>(std::llround(kMaxAheadSeconds * VoiceMixer::kRate));
    // With `next` at 9600, a moment at sample 9000 moves up to 9600, and nothing lands beyond
    // 57600.
    return std::clamp(heard, next, next + ahead);
}

VoiceMixer::VoiceMixer() {
    levels_.fill(1.0f);
}

VoiceId VoiceMixer::Start(SourceId source, std::shared_ptr<const PcmClip> clip, float scale,
                          bool loop, std::int64_t at) {
    // Mix relies on this: a looping clip without samples would never leave its fill loop, and the
    // source indexes levels_ unchecked.
    if (!clip || clip->samples().empty() || source == 0 || source > kMaxSources) return {};
    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (!v.active) {
            slot = &v;
            break;
        }
    if (!slot) {
        slot = &voices_[0];
        for (Voice& v : voices_)
            if (StartedBefore(v.serial, slot->serial)) slot = &v;
    }
    const std::uint32_t serial = nextSerial_++;
    // Unused slots hold serial 0, so the counter skips it when it wraps.
    if (nextSerial_ == 0) nextSerial_ = 1;
    // Taken before `clip` is moved from. The raw pointer stays valid because the slot shares
    // ownership of the clip, whose samples do not change.
    slot->data = clip->samples().data();
    slot->length = static_cast<std::int64_t>(clip->samples().size());
    slot->clip = std::move(clip);
    // Without this a late start would lie before position_, and StopIfPending would take the voice
    // for one already heard in part.
    slot->start = std::max(at, position_);
    slot->played = 0;
    slot->scale = scale;
    slot->source = source;
    slot->serial = serial;
    slot->loop = loop;
    slot->active = true;
    return {static_cast<std::uint32_t>(slot - voices_.data()), serial};
}

VoiceMixer::Voice* VoiceMixer::Find(VoiceId voice) {
    return const_cast<Voice*>(std::as_const(*this).Find(voice));
}

const VoiceMixer::Voice* VoiceMixer::Find(VoiceId voice) const {
    if (!voice || voice.slot >= static_cast<std::uint32_t>(kVoices)) return nullptr;
    const Voice& v = voices_[voice.slot];
    // An ended voice, or one whose slot was taken over, is unknown from then on, so stale ids do
    // nothing.
    return v.active && v.serial == voice.serial ? &v : nullptr;
}

std::int64_t VoiceMixer::StartOf(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->start : -1;
}

void VoiceMixer::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) End(*v);
}

void VoiceMixer::StopIfPending(VoiceId voice) {
    // position_ is the first sample not mixed yet, so a voice starting exactly there is still
    // pending.
    if (Voice* v = Find(voice); v && v->start >= position_) End(*v);
}

void VoiceMixer::StopSource(SourceId source) {
    for (Voice& v : voices_)
        if (v.source == source) End(v);
}

void VoiceMixer::SetSourceLevel(SourceId source, float level) {
    if (source != 0 && source <= kMaxSources) levels_[source] = level;
}

bool VoiceMixer::IsPlaying(VoiceId voice) const {
    return Find(voice) != nullptr;
}

int VoiceMixer::playingCount() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

void VoiceMixer::ReleaseEnded() {
    if (!anyEnded()) return;  // called every frame; voices end far less often
    ended_.store(false, std::memory_order_relaxed);
    for (Voice& v : voices_)
        if (!v.active && v.clip) v.clip.reset();
}

float VoiceMixer::Limit(float peak) {
    // Instant attack, so no sample goes over the ceiling; a slow release.
    const float target = peak > kCeiling ? kCeiling / peak : 1.0f;
    // A peak of 1.78 drops the gain to 0.5 at once. Each quieter sample then closes 1/2400 of the
    // gap to 1, but never goes above what the current peak allows.
    gain_ = target < gain_ ? target : std::min(target, gain_ + (1.0f - gain_) * kRelease);
    return gain_;
}

void VoiceMixer::Mix(std::int16_t* stereo, int frames) {
    const auto n = static_cast<std::size_t>(std::clamp(frames, 0, kMaxFrames));
    constexpr float kUnit = 1.0f / 32768.0f;
    for (std::size_t i = 0; i < n; ++i) {
        left_[i] = stereo[2 * i] * kUnit;
        right_[i] = stereo[2 * i + 1] * kUnit;
    }
    std::fill_n(sum_.begin(), n, 0.0f);
    const std::int64_t end = position_ + static_cast<std::int64_t>(n);
    for (Voice& v : voices_) {
        if (!v.active || v.start >= end) continue;
        const float gain = v.scale * levels_[v.source] * kUnit;
        // A voice starting at 1100 in a buffer from 1000 begins at offset 100; one already
        // sounding begins at 0.
        auto i = static_cast<std::size_t>(std::max<std::int64_t>(0, v.start - position_));
        while (i < n) {
            if (v.played >= v.length) {
                if (!v.loop) break;
                v.played = 0;
            }
            // Copies up to the end of the buffer or the clip, whichever is nearer, so the inner
            // loop needs no wrap check. A looping clip of 300 samples fills 480 frames in runs of
            // 300 and 180.
            const auto run = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(n - i), v.length - v.played));
            const std::int16_t* from = v.data + v.played;
            for (std::size_t k = 0; k < run; ++k)
                sum_[i + k] += gain * static_cast<float>(from[k]);
            i += run;
            v.played += static_cast<std::int64_t>(run);
        }
        if (!v.loop && v.played >= v.length) End(v);
    }
    // Our mono voices go to both channels, on top of what was there; the
    // limiter follows the louder channel so the stereo picture stays.
    auto out = [](float x) {
        // Scaling by 32767 keeps a full +1.0 inside the 16-bit range.
        return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
    };
    for (std::size_t i = 0; i < n; ++i) {
        const float l = left_[i] + sum_[i], r = right_[i] + sum_[i];
        const float g = Limit(std::max(std::fabs(l), std::fabs(r)));
        stereo[2 * i] = out(l * g);
        stereo[2 * i + 1] = out(r * g);
    }
    position_ = end;
}

}  // namespace keyrain::platform
