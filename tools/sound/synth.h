// Offline General MIDI rendering: a clip in, stereo float samples out, no audio device.
#pragma once

#include <memory>
#include <string>

#include "audio.h"
#include "score.h"

namespace keyrain::sound {

// A sound font, checked and held in memory for the whole run: while it is loaded, every
// synthesizer that loads the same file shares its sample data instead of reading it again.
class SoundFont {
public:
    // Throws std::runtime_error when the file is missing or not a sound font.
    explicit SoundFont(std::string path);
    ~SoundFont();
    SoundFont(const SoundFont&) = delete;
    SoundFont& operator=(const SoundFont&) = delete;

    const std::string& path() const { return path_; }

private:
    friend Audio Render(const SoundFont& font, const Clip& clip);
    struct Synth;
    std::string path_;
    std::unique_ptr<Synth> anchor_;
};

// Renders on a synthesizer of its own, so the result depends on the clip alone: a used
// synthesizer keeps state that changes later renders slightly, and the files would then depend
// on which clips a thread happened to render before. Safe to call from many threads at once.
// Renders until the last key is released (or the loop ends), then on until the sound has died
// away (a few seconds at most), never much past the clip's length limit.
Audio Render(const SoundFont& font, const Clip& clip);

// fluidsynth talks on stderr about every preset it loads; keep only its errors.
void QuietSynthLog();

}  // namespace keyrain::sound
