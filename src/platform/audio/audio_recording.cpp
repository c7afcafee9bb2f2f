/*
 * Turns play, stop and gain calls into records stamped with a clock that moves only in Advance.
 * Play and PlayAfter go through Log, which fills a Playback and lists its index in running_; the
 * stop calls go through End, which edits that record and leaves running_ alone. Advance drops
 * finished indexes from running_ and, with a history limit, hands their slots back to Log. Queries
 * compare the records with now_, so a natural end needs no event of its own.
 */
#include "platform/audio/audio_recording.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/audio/audio_detail.h"
#include "platform/audio/wav_info.h"

namespace keyrain::platform {

RecordingBackend::RecordingBackend(std::size_t historyLimit) : historyLimit_(historyLimit) {
    // Enough for a long headless session without growing mid-song.
    sources_.reserve(64);
    playbacks_.reserve(std::max<std::size_t>(4096, historyLimit));
    running_.reserve(256);
    gainChanges_.reserve(1024);
    // Matches the cap Advance puts on ended_, so listing a free slot there never reallocates.
    ended_.reserve(historyLimit);
}

AudioClipPtr RecordingBackend::LoadFile(const std::filesystem::path& file, std::string_view name) {
    // Read in full, so a broken file fails here as it would on a real device.
    std::ifstream in(file, std::ios::binary);
    if (!in) return audio_detail::LoadFailed(name, "cannot open " + file.string());
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    const bool isWav = bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0;
    // Length 0 stands for unknown here: Log gives such a clip no end time, so it runs until
    // something stops it.
    if (!isWav) return MakeClip(std::string(name), 0);
    auto wav = ReadWavInfo(bytes);
    if (!wav) return audio_detail::LoadFailed(name, wav.error());
    // A WAV without frames would get length 0 too and be logged as a sound without an end, so it
    // fails instead.
    if (wav.value().frames == 0) return audio_detail::LoadFailed(name, "no samples");
    return MakeClip(std::string(name), static_cast<float>(wav.value().seconds()));
}

AudioClipPtr RecordingBackend::MakeClip(std::string name, float length) {
    return std::make_shared<AudioClip>(std::move(name), length, this);
}

SourceId RecordingBackend::AddSource(std::string_view name) {
    sources_.push_back({std::string(name), {}, true});
    // The id is the index plus one: the first source gets 1, and 0 stays free to mean no source.
    return static_cast<SourceId>(sources_.size());
}

RecordingBackend::Source* RecordingBackend::FindSource(SourceId id) {
    return const_cast<Source*>(std::as_const(*this).FindSource(id));
}

const RecordingBackend::Source* RecordingBackend::FindSource(SourceId id) const {
    if (id == 0 || id > sources_.size() || !sources_[id - 1].live) return nullptr;
    return &sources_[id - 1];
}

void RecordingBackend::RemoveSource(SourceId source) {
    if (Source* s = FindSource(source)) {
        StopSource(source);
        s->live = false;
    }
}

void RecordingBackend::SetSourceGain(SourceId source, SourceGain gain) {
    if (Source* s = FindSource(source)) {
        s->gain = gain;
        // The whole gain log is dropped at the limit, not just its oldest entry; indexes into
        // gainChanges() do not survive this.
        if (historyLimit_ && gainChanges_.size() >= historyLimit_) gainChanges_.clear();
        gainChanges_.push_back({source, gain, now_, frame_});
    }
}

// Returns null, with nothing logged, for an unknown or removed source, a null clip or a clip of
// another backend. The pointer is good only until the next Log, which may grow playbacks_ or reuse
// the slot.
RecordingBackend::Playback* RecordingBackend::Log(SourceId source, const AudioClipPtr& clip,
                                                  float volumeScale, bool loop, double start) {
    const Source* s = FindSource(source);
    if (!s || !clip || clip->owner() != this) return nullptr;
    std::uint32_t index = 0;
    // The limit is soft: while no slot is free the log still grows, since a running record must
    // not be overwritten. With limit 2 and both playbacks ended at the last Advance, ended_ is {0,
    // 1} and the next one takes slot 1.
    if (historyLimit_ && playbacks_.size() >= historyLimit_ && !ended_.empty()) {
        index = ended_.back();
        ended_.pop_back();
        playbacks_[index] = Playback{};
    } else {
        index = static_cast<std::uint32_t>(playbacks_.size());
        playbacks_.emplace_back();
    }
    Playback& p = playbacks_[index];
    // The fresh serial keeps a VoiceId held from the slot's earlier playback from matching the new
    // one in Find.
    p.voice = {index, ++serial_};
    p.source = source;
    p.clip = clip;
    p.volumeScale = volumeScale;
    // Frozen at the start; LevelOf works from the source's current gain instead.
    p.startLevel = s->gain.level() * volumeScale;
    p.loop = loop;
    p.startTime = start;
    p.startFrame = frame_;
    // A clip of 0.5 s started at 2.0 ends at 2.5. Loops and clips of unknown length keep the
    // infinite default.
    if (!loop && clip->length() > 0) p.endTime = start + clip->length();
    running_.push_back(index);
    return &p;
}

VoiceId RecordingBackend::Play(SourceId source, const AudioClipPtr& clip, float volumeScale,
                               bool loop) {
    const Playback* p = Log(source, clip, volumeScale, loop, now_);
    return p ? p->voice : VoiceId{};
}

VoiceId RecordingBackend::PlayAfter(SourceId source, const AudioClipPtr& clip, float volumeScale,
                                    VoiceId after, double delay) {
    const Playback* base = Find(after);
    // The delay counts from the start of `after`, not from now; if that voice is unknown it counts
    // from now_. The base time is read before Log runs, which may move or reuse the record behind
    // `base`.
    const Playback* p =
        Log(source, clip, volumeScale, false, (base ? base->startTime : now_) + delay);
    return p ? p->voice : VoiceId{};
}

// Stopped at 4.8, a note due at 5.0 gets endTime 5.0 and so has no duration, which is how
// started() and PlayedBetween tell that it never sounded. A playback already past its end keeps
// its natural end and is not marked stopped.
void RecordingBackend::End(Playback& p) {
    if (now_ < p.startTime) {  // never sounded
        p.endTime = p.startTime;
        p.stopped = true;
    } else if (now_ < p.endTime) {
        p.endTime = now_;
        p.stopped = true;
    }
}

void RecordingBackend::StopIfPending(VoiceId voice) {
    if (const Playback* p = Find(voice); p && now_ < p->startTime) End(playbacks_[p->voice.slot]);
}

void RecordingBackend::Stop(VoiceId voice) {
    if (const Playback* p = Find(voice)) End(playbacks_[p->voice.slot]);
}

void RecordingBackend::StopSource(SourceId source) {
    for (std::uint32_t i : running_)
        if (playbacks_[i].source == source) End(playbacks_[i]);
}

bool RecordingBackend::IsPlaying(VoiceId voice) const {
    const Playback* p = Find(voice);
    return p && now_ < p->endTime;
}

double RecordingBackend::SoundsAt(VoiceId voice) const {
    const Playback* p = Find(voice);
    return p ? p->startTime : -1;
}

void RecordingBackend::Advance(double time, std::uint64_t frame) {
    now_ = time;
    frame_ = frame;
    // An index enters ended_ only as it leaves running_, so a slot is never reused while still
    // listed as running. Without a limit ended_ stays empty and every record is kept.
    std::erase_if(running_, [&](std::uint32_t i) {
        const bool ended = !(now_ < playbacks_[i].endTime);
        if (ended && historyLimit_ && ended_.size() < historyLimit_) ended_.push_back(i);
        return ended;
    });
}

std::vector<const RecordingBackend::Playback*> RecordingBackend::PlayedBetween(double t0,
                                                                               double t1) const {
    std::vector<const Playback*> out;
    // Scans the whole log because slot reuse and scheduled starts break the time order. Both
    // bounds count, so a start at exactly 2.0 is in [1, 2] and in [2, 3].
    for (const Playback& p : playbacks_)
        if (p.startTime >= t0 && p.startTime <= t1 && !(p.stopped && p.endTime <= p.startTime))
            out.push_back(&p);
    return out;
}

const RecordingBackend::Playback* RecordingBackend::Find(VoiceId voice) const {
    if (voice.slot >= playbacks_.size() || !(playbacks_[voice.slot].voice == voice)) return nullptr;
    return &playbacks_[voice.slot];
}

float RecordingBackend::LevelOf(VoiceId voice) const {
    if (!IsPlaying(voice)) return 0;
    const Playback& p = *Find(voice);
    const Source* s = FindSource(p.source);
    // A removed source is no longer found, so its voices read as silent.
    return s ? s->gain.level() * p.volumeScale : 0;
}

int RecordingBackend::playingCount() const {
    // running_ is only pruned in Advance, so voices stopped since then are still listed and the
    // end time has to be checked again.
    return static_cast<int>(std::count_if(running_.begin(), running_.end(), [&](std::uint32_t i) {
        return now_ < playbacks_[i].endTime;
    }));
}

std::string_view RecordingBackend::SourceName(SourceId source) const {
    // Does not look at `live`, so records of a removed source can still be named.
    return source == 0 || source > sources_.size() ? std::string_view{} : sources_[source - 1].name;
}

}  // namespace keyrain::platform
