/*
 * Renders a clip offline by playing its notes into a fluidsynth instance created for that one
 * call. The notes become a time-ordered list of key presses and releases, and Render alternates
 * between producing samples up to the next event and sending that event. It then fills out a
 * loop's length and lets the sound ring until it stays quiet or a time limit is reached. SoundFont
 * checks the font once and keeps its own synthesizer alive, so the font stays loaded between
 * renders.
 */
#include "synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace keyrain::sound {

namespace {

constexpr int kDrumBank = 128;
constexpr int kReverbSend = 91;
constexpr int kChorusSend = 93;
constexpr int kChannels = 16;
constexpr std::size_t kBlockFrames = 1024;
// After the last key is released the sound rings until it falls below this (about -100 dBFS),
// for at most kMaxRingSeconds.
constexpr float kQuiet = 1e-5f;
constexpr double kMaxRingSeconds = 6.0;
constexpr double kQuietSeconds = 0.05;
// Rendering stops this long after a clip's length limit: enough to cover trimmed lead silence.
constexpr double kLimitSlackSeconds = 0.05;

// One key press or release at an absolute frame from the start of the clip.
struct Event {
    std::size_t frame = 0;
    bool on = false;
    int channel = 0;
    int pitch = 0;
    int velocity = 0;
};

std::vector<Event> EventsOf(const Clip& clip) {
    std::vector<Event> events;
    events.reserve(clip.notes.size() * 2);
    for (const Note& note : clip.notes) {
        // The minimum length also protects the sort below: a note with equal on and off frames
        // would have its release sent before its own press, and the key would stay down.
        const std::size_t on = FramesOf(note.start);
        // A key always sounds for at least one synth block.
        const std::size_t off = std::max(FramesOf(note.start + note.length), on + 64);
        events.push_back({on, true, note.channel, note.pitch, note.velocity});
        events.push_back({off, false, note.channel, note.pitch, 0});
    }
    // Releases first at equal times, so a key struck again right after it ends sounds anew.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        // false sorts before true, which puts releases ahead of presses on the same frame. The
        // stable sort keeps the written order among events that still tie.
        return std::tie(a.frame, a.on) < std::tie(b.frame, b.on);
    });
    return events;
}

}  // namespace

// One synthesizer with the font loaded.
struct SoundFont::Synth {
    // Declared before `synth` so that it is destroyed after it: a fluidsynth synthesizer uses its
    // settings for as long as it lives.
    std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)> settings{
        new_fluid_settings(), &delete_fluid_settings};
    std::unique_ptr<fluid_synth_t, decltype(&delete_fluid_synth)> synth{nullptr,
                                                                        &delete_fluid_synth};
    int font = FLUID_FAILED;

    explicit Synth(const std::string& path) {
        fluid_settings_t* s = settings.get();
        if (!s) throw std::runtime_error("fluidsynth: cannot create settings");
        // The settings have to be in place before new_fluid_synth, which reads them when it builds
        // the synthesizer.
        fluid_settings_setnum(s, "synth.sample-rate", kSampleRate);
        fluid_settings_setint(s, "synth.polyphony", 256);
        fluid_settings_setint(s, "synth.cpu-cores", 1);
        fluid_settings_setint(s, "synth.chorus.active", 0);
        fluid_settings_setint(s, "synth.reverb.active", 1);
        // A small warm room: each clip asks for as much of it as it wants through its send.
        fluid_settings_setnum(s, "synth.reverb.room-size", 0.55);
        fluid_settings_setnum(s, "synth.reverb.damp", 0.4);
        fluid_settings_setnum(s, "synth.reverb.width", 0.8);
        fluid_settings_setnum(s, "synth.reverb.level", 0.9);
        synth.reset(new_fluid_synth(s));
        if (!synth) throw std::runtime_error("fluidsynth: cannot create a synthesizer");
        // The final 0 tells fluidsynth not to reassign the channels' presets; Render selects the
        // programs itself.
        font = fluid_synth_sfload(synth.get(), path.c_str(), 0);
        if (font == FLUID_FAILED) throw std::runtime_error(path + ": not a usable sound font");
    }
};

void QuietSynthLog() {
    for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
        // A null handler makes fluidsynth drop messages of that level. The setting is global to
        // the process, not tied to one synthesizer.
        fluid_set_log_function(level, nullptr, nullptr);
    }
}

SoundFont::SoundFont(std::string path) : path_(std::move(path)) {
    std::error_code error;
    // The error_code overload turns a failed lookup into the same message as a missing file, where
    // the other overload would throw a filesystem_error.
    if (!std::filesystem::is_regular_file(path_, error)) {
        throw std::runtime_error(path_ + ": no such sound font");
    }
    anchor_ = std::make_unique<Synth>(path_);
}

// Defined here because unique_ptr needs the complete Synth type to delete it, and the header only
// declares that type.
SoundFont::~SoundFont() = default;

Audio Render(const SoundFont& font, const Clip& clip) {
    const SoundFont::Synth fresh(font.path());
    fluid_synth_t* synth = fresh.synth.get();
    for (const ProgramChoice& choice : clip.programs) {
        // The drum channel takes its kit from bank 128, where sound fonts keep percussion, and a
        // bank given in the clip is ignored there.
        const int bank = choice.channel == kDrumChannel ? kDrumBank : choice.bank;
        if (fluid_synth_program_select(synth, choice.channel, fresh.font, bank, choice.program) !=
            FLUID_OK) {
            throw std::runtime_error("clip " + clip.name + ": the sound font has no program " +
                                     std::to_string(choice.program) + " in bank " +
                                     std::to_string(bank));
        }
    }
    // Maps 0..1 to the MIDI controller range 0..127; 0.5 gives 63.5, which rounds to 64.
    const int send = static_cast<int>(std::lround(clip.reverb * 127.0));
    for (int channel = 0; channel < kChannels; ++channel) {
        fluid_synth_cc(synth, channel, kReverbSend, send);
        fluid_synth_cc(synth, channel, kChorusSend, 0);
    }

    const std::size_t limit = clip.maxLength ? FramesOf(*clip.maxLength + kLimitSlackSeconds)
                                             : std::numeric_limits<std::size_t>::max();
    Audio out{2, {}};
    std::array<float, kBlockFrames> left{};
    std::array<float, kBlockFrames> right{};
    std::size_t frame = 0;
    // Renders up to `until` (within the limit); returns the peak of what it rendered.
    auto renderTo = [&](std::size_t until) {
        float peak = 0.0f;
        // A target at or before `frame` renders nothing and returns 0, so several events on one
        // frame are sent back to back.
        until = std::min(until, limit);
        while (frame < until) {
            const std::size_t n = std::min(kBlockFrames, until - frame);
            fluid_synth_write_float(synth, static_cast<int>(n), left.data(), 0, 1, right.data(), 0,
                                    1);
            for (std::size_t i = 0; i < n; ++i) {
                out.samples.push_back(left[i]);
                out.samples.push_back(right[i]);
                peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
            }
            frame += n;
        }
        return peak;
    };

    const std::vector<Event> events = EventsOf(clip);
    out.samples.reserve(2 * (events.empty() ? 0 : events.back().frame + FramesOf(2.0)));
    for (const Event& event : events) {
        renderTo(event.frame);
        // Later events lie at or beyond the limit and could not be heard in the output. The two
        // rendering steps below also stop at the limit, so they add nothing after this break.
        if (frame >= limit) break;
        if (event.on) {
            fluid_synth_noteon(synth, event.channel, event.pitch, event.velocity);
        } else {
            fluid_synth_noteoff(synth, event.channel, event.pitch);
        }
    }
    // Carries a loop whose keys end early on to its full length. Without a loop the target is 0
    // and this does nothing.
    renderTo(FramesOf(clip.loop.value_or(0.0)));

    const std::size_t ringEnd = frame + FramesOf(kMaxRingSeconds);
    std::size_t quiet = 0;
    while (frame < std::min(ringEnd, limit) && quiet < FramesOf(kQuietSeconds)) {
        const std::size_t before = frame;
        // Counts consecutive quiet frames, and one loud block starts the count again, so a brief
        // dip does not end the sound. At 44.1 kHz, for example, 0.05 s is 2205 frames, so three
        // quiet blocks (3072 frames) are needed. The difference from `before` is used because the
        // limit can shorten a block.
        quiet = renderTo(frame + kBlockFrames) < kQuiet ? quiet + (frame - before) : 0;
    }
    return out;
}

}  // namespace keyrain::sound
