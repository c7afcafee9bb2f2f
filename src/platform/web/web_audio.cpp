/*
 * Feeds the engine's mixed voices to the page and answers the game's calls about them. For each
 * buffer the page's node calls keyrain_audio_mix, which reaches the open backend through
 * `playing`; Mix fills buffer_ from the VoiceMixer and the script turns it into floats. The play
 * calls start voices on that same mixer, on its count of samples. Mix also gives StreamClock the
 * time of each buffer, from which PlayAt and SoundsAt go between seconds and samples.
 */
#include "platform/web/web_audio.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/audio/audio_detail.h"
#include "platform/core/clock.h"
#include "platform/web/web_sound.h"

namespace keyrain::platform {

namespace {

// Not owning: set by Open once the context exists and cleared by the destructor. While it is null
// the page gets no buffer and plays silence.
WebAudioBackend* playing = nullptr;  // the one the page's node asks

// The context and its node; audio starts on the first gesture, as browsers allow.
EM_JS(int, keyrain_audio_open, (int rate, int frames), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    let context;
    try {
        context = new Context({latencyHint : "interactive", sampleRate : rate});
    } catch (e) {
        context = new Context({latencyHint : "interactive"});
    }
    const node = context.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function(event) {
        const left = event.outputBuffer.getChannelData(0);
        const right = event.outputBuffer.getChannelData(1);
        const at = Module._keyrain_audio_mix(left.length);
        if (!at) {
            left.fill(0);
            right.fill(0);
            return;
        }
        // The address counts bytes and HEAP16 counts 16-bit values, hence the shift. 512 frames of
        // stereo are 1024 values.
        const pcm = HEAP16.subarray(at >> 1, (at >> 1) + 2 * left.length);
        let loud = 0;
        for (let i = 0; i < left.length; ++i) {
            // Brings 16-bit samples into Web Audio's range: -32768 becomes -1, 16384 becomes 0.5.
            left[i] = pcm[2 * i] / 32768;
            right[i] = pcm[2 * i + 1] / 32768;
            // The OR stays zero only if both channels are zero in all frames.
            loud |= pcm[2 * i] | pcm[2 * i + 1];
        }
        // Buffers that carried sound, for whoever checks that the page is heard.
        if (loud) Module.keyrainAudio.heard++;
    };
    node.connect(context.destination);
    Module.keyrainAudio = {context, node, heard : 0};
    const resume = function() {
        if (context.state != "running") context.resume();
    };
    for (const kind of["touchend", "mousedown", "keydown"])
        document.addEventListener(kind, resume, {capture : true, passive : true});
    return 1;
});

// Clearing the page's record makes a second call return early and the latency read 0.
EM_JS(void, keyrain_audio_close, (), {
    const audio = Module.keyrainAudio;
    if (!audio) return;
    audio.node.disconnect();
    audio.context.close();
    Module.keyrainAudio = null;
});

// In seconds. A browser may lack either property, and adding undefined would give NaN, so each
// falls back to 0.
EM_JS(double, keyrain_audio_latency, (), {
    const audio = Module.keyrainAudio;
    if (!audio) return 0;
    return (audio.context.baseLatency || 0) + (audio.context.outputLatency || 0);
});

}  // namespace

}  // namespace keyrain::platform

// The buffer returned belongs to the backend and is overwritten by the next call, so the node must
// copy it out at once.
extern "C" EMSCRIPTEN_KEEPALIVE const std::int16_t* keyrain_audio_mix(int frames) {
    return keyrain::platform::playing ? keyrain::platform::playing->Mix(frames) : nullptr;
}

namespace keyrain::platform {

// `playing` is set only after the context opened. If that fails, the new backend is destroyed
// while `playing` is still null, so its destructor closes nothing.
std::unique_ptr<WebAudioBackend> WebAudioBackend::Open() {
    if (playing) return nullptr;  // one page, one context
    std::unique_ptr<WebAudioBackend> backend(new WebAudioBackend());
    if (!keyrain_audio_open(VoiceMixer::kRate, kBufferFrames)) return nullptr;
    playing = backend.get();
    return backend;
}

// Sized once for the largest request, two channels per frame, so Mix doesn't allocate.
WebAudioBackend::WebAudioBackend() : voices_(std::make_unique<VoiceMixer>()) {
    buffer_.resize(static_cast<std::size_t>(2 * VoiceMixer::kMaxFrames));
}

WebAudioBackend::~WebAudioBackend() {
    if (playing == this) {
        keyrain_audio_close();
        playing = nullptr;
    }
}

// The browser's base latency (its own processing) and output latency (to the speaker).
double WebAudioBackend::outputLatency() const {
    return keyrain_audio_latency();
}

const std::int16_t* WebAudioBackend::Mix(int frames) {
    // Keeps the request within what buffer_ was sized for.
    frames = std::clamp(frames, 0, VoiceMixer::kMaxFrames);
    // The position is read before mixing, so the clock pairs this buffer's first sample with the
    // present time.
    clock_.Handed(voices_->nextSample(), frames, SteadySeconds());
    // buffer_ still holds the previous sound, which must not carry over into this one.
    std::fill_n(buffer_.begin(), 2 * frames, std::int16_t{0});
    voices_->Mix(buffer_.data(), frames);
    return buffer_.data();
}

AudioClipPtr WebAudioBackend::LoadFile(const std::filesystem::path& file, std::string_view name) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    // The iterators read past the stream's own state, so what shows here is a file that did not
    // open.
    if (!in && !in.eof()) return audio_detail::LoadFailed(name, "cannot read " + file.string());
    // Converted to the mixer's rate at load, so playing needs no resampling.
    auto samples = DecodeMono(bytes, VoiceMixer::kRate);
    if (!samples) return audio_detail::LoadFailed(name, samples.error());
    // Conversion can leave nothing: a single frame at twice the mixer's rate gives floor(1 / 2) =
    // 0 samples.
    if (samples.value().empty()) return audio_detail::LoadFailed(name, "no samples");
    return std::make_shared<PcmClip>(std::string(name), std::move(samples).value(), this);
}

// Ids start at 1 and use slot id - 1, so 0 can mean that no source is left. Freed ids are used
// again, the latest first, before the vectors grow towards kMaxSources.
SourceId WebAudioBackend::AddSource(std::string_view) {
    SourceId id = 0;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else if (gains_.size() < VoiceMixer::kMaxSources) {
        gains_.emplace_back();
        live_.push_back(false);
        id = static_cast<SourceId>(gains_.size());
    } else {
        return 0;
    }
    // A reused slot still holds the gain of the source before it, and the mixer its level.
    gains_[id - 1] = {};
    live_[id - 1] = true;
    voices_->SetSourceLevel(id, 1);
    return id;
}

// Rejects 0 and ids past the end before indexing, as well as removed ones.
bool WebAudioBackend::Live(SourceId source) const {
    return source > 0 && source <= live_.size() && live_[source - 1];
}

// Voices stop before the id is freed, so the next source to get it starts silent. The Live check
// keeps a second removal from listing the id twice, which would give two sources one id.
void WebAudioBackend::RemoveSource(SourceId source) {
    if (!Live(source)) return;
    voices_->StopSource(source);
    live_[source - 1] = false;
    free_.push_back(source);
}

void WebAudioBackend::SetSourceGain(SourceId source, SourceGain gain) {
    if (!Live(source)) return;
    gains_[source - 1] = gain;
    voices_->SetSourceLevel(source, audio_detail::UnitVolume(gain.level()));
}

// Null for no clip, another backend's clip or one that isn't PcmClip; the play calls then return
// an empty VoiceId.
std::shared_ptr<const PcmClip> WebAudioBackend::Ours(const AudioClipPtr& clip) const {
    if (!clip || clip->owner() != this) return nullptr;
    return std::dynamic_pointer_cast<const PcmClip>(clip);
}

VoiceId WebAudioBackend::Play(SourceId source, const AudioClipPtr& clip, float volumeScale,
                              bool loop) {
    auto pcm = Ours(clip);
    if (!pcm || !Live(source)) return {};
    return voices_->Start(source, std::move(pcm), audio_detail::UnitVolume(volumeScale), loop,
                          voices_->nextSample());
}

// The delay is in seconds from the start of `after`, rounded to the nearest sample: 0.5 adds half
// of kRate. If the mixer has no start for that voice, it counts from the next sample to be mixed.
VoiceId WebAudioBackend::PlayAfter(SourceId source, const AudioClipPtr& clip, float volumeScale,
                                   VoiceId after, double delay) {
    auto pcm = Ours(clip);
    if (!pcm || !Live(source)) return {};
    std::int64_t from = voices_->StartOf(after);
    if (from < 0) from = voices_->nextSample();
    return voices_->Start(source, std::move(pcm), audio_detail::UnitVolume(volumeScale), false,
                          from + std::llround(delay * VoiceMixer::kRate));
}

// An event time of zero or less plays at once. Otherwise the sound is aimed kEventLatency after
// the event, two buffers and 4 ms, so that the delay doesn't vary with where in a buffer the event
// fell.
VoiceId WebAudioBackend::PlayAt(SourceId source, const AudioClipPtr& clip, float volumeScale,
                                double eventTime) {
    if (eventTime <= 0) return Play(source, clip, volumeScale, false);
    auto pcm = Ours(clip);
    if (!pcm || !Live(source)) return {};
    const std::int64_t at = clock_.StartFor(eventTime + kEventLatency, voices_->nextSample());
    return voices_->Start(source, std::move(pcm), audio_detail::UnitVolume(volumeScale), false, at);
}

// Mixing is driven by the page's node, so a game frame only has ended voices to release.
void WebAudioBackend::Advance(double, std::uint64_t) {
    if (voices_->anyEnded()) voices_->ReleaseEnded();
}

// Gives -1 for a voice without a start. When the clock has no time for it, the estimate counts
// sample 0 from now and adds one buffer: a start at 512 gives 1024 / kRate seconds from now.
double WebAudioBackend::SoundsAt(VoiceId voice) const {
    const std::int64_t start = voices_->StartOf(voice);
    if (start < 0) return -1;
    const double heard = clock_.HeardAt(start);
    return heard >= 0
               ? heard
               : SteadySeconds() + static_cast<double>(start + kBufferFrames) / VoiceMixer::kRate;
}

}  // namespace keyrain::platform
